<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="关于软件">
        <source></source>
        <translation>About</translation>
    </message>
    <message id="版本 ">
        <source></source>
        <translation>Version </translation>
    </message>
    <message id="视频音频批量转换软件,带预览播放器。">
        <source></source>
        <translation>Batch video and audio converter with a preview player.</translation>
    </message>
    <message id="支持AVCHD、MOD/TOD摄像机文件和常见视频音频格式,可转换为电脑、手机、平板、电视和播放器使用的92种格式。">
        <source></source>
        <translation>Reads AVCHD and MOD/TOD camcorder files and common video and audio formats, and converts them to 92 formats for computers, phones, tablets, TVs and players.</translation>
    </message>
    <message id="作者: Vantrel 开发组">
        <source></source>
        <translation>Author: the Vantrel team</translation>
    </message>
    <message id="软件网站: ">
        <source></source>
        <translation>Web site: </translation>
    </message>
    <message id="作者联系信箱: ">
        <source></source>
        <translation>Contact: </translation>
    </message>
    <message id="本软件使用 FFmpeg、SDL 和 Qt 程序库。">
        <source></source>
        <translation>Vantrel uses the FFmpeg, SDL and Qt libraries.</translation>
    </message>
    <message id="确定">
        <source></source>
        <translation>OK</translation>
    </message>
    <message id="活动日志">
        <source></source>
        <translation>Activity log</translation>
    </message>
    <message id="选择转换格式">
        <source></source>
        <translation>Choose output format</translation>
    </message>
    <message id="请选择您要转换的影片格式：">
        <source></source>
        <translation>Choose the format to convert to:</translation>
    </message>
    <message id="下一步">
        <source></source>
        <translation>Next</translation>
    </message>
    <message id="取消">
        <source></source>
        <translation>Cancel</translation>
    </message>
    <message id="视频：%1，%2；音频：%3；文件：%4">
        <source></source>
        <translation>Video: %1, %2; audio: %3; file: %4</translation>
    </message>
    <message id="输出文件夹">
        <source></source>
        <translation>output folder</translation>
    </message>
    <message id="快照文件夹">
        <source></source>
        <translation>snapshot folder</translation>
    </message>
    <message id="无法打开">
        <source></source>
        <translation>Cannot open the </translation>
    </message>
    <message id="提示">
        <source></source>
        <translation>Note</translation>
    </message>
    <message id="找不到帮助文件: ">
        <source></source>
        <translation>Help file not found: </translation>
    </message>
    <message id="帮助文件">
        <source></source>
        <translation>help file</translation>
    </message>
    <message id="软件网站">
        <source></source>
        <translation>Web site</translation>
    </message>
    <message id="邮件程序">
        <source></source>
        <translation>mail program</translation>
    </message>
    <message id="%1声道">
        <source></source>
        <translation>%1 channels</translation>
    </message>
    <message id="视频信息提示">
        <source></source>
        <translation>Media information</translation>
    </message>
    <message id="文件格式信息">
        <source></source>
        <translation>File</translation>
    </message>
    <message id="文件名：">
        <source></source>
        <translation>Name:</translation>
    </message>
    <message id="文件格式：">
        <source></source>
        <translation>Format:</translation>
    </message>
    <message id="文件格式全名：">
        <source></source>
        <translation>Full format name:</translation>
    </message>
    <message id="文件扩展名：">
        <source></source>
        <translation>Extension:</translation>
    </message>
    <message id="播放时长：">
        <source></source>
        <translation>Duration:</translation>
    </message>
    <message id="文件大小：">
        <source></source>
        <translation>Size:</translation>
    </message>
    <message id="比特率：">
        <source></source>
        <translation>Bit rate:</translation>
    </message>
    <message id="视频格式信息">
        <source></source>
        <translation>Video</translation>
    </message>
    <message id="视频比特率：">
        <source></source>
        <translation>Video bit rate:</translation>
    </message>
    <message id="视频分辨率：">
        <source></source>
        <translation>Frame size:</translation>
    </message>
    <message id="视频帧率：">
        <source></source>
        <translation>Frame rate:</translation>
    </message>
    <message id="视频旋转：">
        <source></source>
        <translation>Rotation:</translation>
    </message>
    <message id="顺时针%1°">
        <source></source>
        <translation>%1° clockwise</translation>
    </message>
    <message id="顺时针%1°，左右镜像">
        <source></source>
        <translation>%1° clockwise, mirrored</translation>
    </message>
    <message id="视频流信息：">
        <source></source>
        <translation>Video stream:</translation>
    </message>
    <message id="音频格式信息">
        <source></source>
        <translation>Audio</translation>
    </message>
    <message id="音频比特率：">
        <source></source>
        <translation>Audio bit rate:</translation>
    </message>
    <message id="音频采样率：">
        <source></source>
        <translation>Sample rate:</translation>
    </message>
    <message id="音频声道：">
        <source></source>
        <translation>Channels:</translation>
    </message>
    <message id="音频流信息：">
        <source></source>
        <translation>Audio stream:</translation>
    </message>
    <message id="显示详细信息">
        <source></source>
        <translation>Details</translation>
    </message>
    <message id="序号">
        <source></source>
        <translation>No.</translation>
    </message>
    <message id="视频源文件">
        <source></source>
        <translation>Source file</translation>
    </message>
    <message id="源格式">
        <source></source>
        <translation>From</translation>
    </message>
    <message id="目标格式">
        <source></source>
        <translation>To</translation>
    </message>
    <message id="当前时间">
        <source></source>
        <translation>Time</translation>
    </message>
    <message id="转换进度">
        <source></source>
        <translation>Progress</translation>
    </message>
    <message id="状态">
        <source></source>
        <translation>Status</translation>
    </message>
    <message id="剩余时间">
        <source></source>
        <translation>Left</translation>
    </message>
    <message id=" (+%1个文件)">
        <source></source>
        <translation> (+%1 files)</translation>
    </message>
    <message id="准备">
        <source></source>
        <translation>Ready</translation>
    </message>
    <message id="转换中...">
        <source></source>
        <translation>Converting</translation>
    </message>
    <message id="暂停">
        <source></source>
        <translation>Pause</translation>
    </message>
    <message id="停止">
        <source></source>
        <translation>Stop</translation>
    </message>
    <message id="完成">
        <source></source>
        <translation>Done</translation>
    </message>
    <message id="校验失败">
        <source></source>
        <translation>Check failed</translation>
    </message>
    <message id="添加一个视频文件">
        <source></source>
        <translation>Add one file</translation>
    </message>
    <message id="添加多个视频文件">
        <source></source>
        <translation>Add several files</translation>
    </message>
    <message id="       添加      ">
        <source></source>
        <translation>       Add       </translation>
    </message>
    <message id="添加要转换的视频音频文件">
        <source></source>
        <translation>Add video and audio files to convert</translation>
    </message>
    <message id="移除">
        <source></source>
        <translation>Remove</translation>
    </message>
    <message id="从列表中删除选中的文件">
        <source></source>
        <translation>Remove the selected file from the list</translation>
    </message>
    <message id="清空">
        <source></source>
        <translation>Clear</translation>
    </message>
    <message id="清空转换列表">
        <source></source>
        <translation>Clear the list</translation>
    </message>
    <message id="转换">
        <source></source>
        <translation>Convert</translation>
    </message>
    <message id="开始转换视频">
        <source></source>
        <translation>Start converting</translation>
    </message>
    <message id="暂停视频转换">
        <source></source>
        <translation>Pause converting</translation>
    </message>
    <message id="停止视频转换">
        <source></source>
        <translation>Stop converting</translation>
    </message>
    <message id="皮肤">
        <source></source>
        <translation>Skin</translation>
    </message>
    <message id="更换软件外观皮肤">
        <source></source>
        <translation>Change the skin</translation>
    </message>
    <message id="帮助系统?">
        <source></source>
        <translation>Help?</translation>
    </message>
    <message id="网上升级...">
        <source></source>
        <translation>Check for updates...</translation>
    </message>
    <message id="作者联系信箱">
        <source></source>
        <translation>Contact the authors</translation>
    </message>
    <message id="查看活动日志...">
        <source></source>
        <translation>Activity log...</translation>
    </message>
    <message id="帮助">
        <source></source>
        <translation>Help</translation>
    </message>
    <message id="软件帮助">
        <source></source>
        <translation>Help</translation>
    </message>
    <message id="上移">
        <source></source>
        <translation>Up</translation>
    </message>
    <message id="下移">
        <source></source>
        <translation>Down</translation>
    </message>
    <message id="信息">
        <source></source>
        <translation>Info</translation>
    </message>
    <message id="合并为一个文件">
        <source></source>
        <translation>Join files</translation>
    </message>
    <message id="浏览...">
        <source></source>
        <translation>Browse...</translation>
    </message>
    <message id="打开">
        <source></source>
        <translation>Open</translation>
    </message>
    <message id="输出文件存放目录：">
        <source></source>
        <translation>Output folder:</translation>
    </message>
    <message id="自动生成相应的新文件名">
        <source></source>
        <translation>Choose a new name</translation>
    </message>
    <message id="直接覆盖该文件">
        <source></source>
        <translation>Replace it</translation>
    </message>
    <message id="无任何操作">
        <source></source>
        <translation>Do nothing</translation>
    </message>
    <message id="直接关闭计算机">
        <source></source>
        <translation>Power off</translation>
    </message>
    <message id="打开文件夹查看转换的文件">
        <source></source>
        <translation>Open the output folder</translation>
    </message>
    <message id="如果输出文件存在：">
        <source></source>
        <translation>If the output exists:</translation>
    </message>
    <message id="全部文件转换完毕后：">
        <source></source>
        <translation>When all are done:</translation>
    </message>
    <message id="%n个文件不是可以识别的音频或视频文件，没有添加：" numerus="yes">
        <source></source>
        <translation>
            <numerusform>%n file is no audio or video file the program can read and was not added:</numerusform>
            <numerusform>%n files are no audio or video files the program can read and were not added:</numerusform>
        </translation>
    </message>
    <message id="%n个文件" numerus="yes">
        <source></source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n files</numerusform>
        </translation>
    </message>
    <message id="闲置时进行">
        <source></source>
        <translation>When idle</translation>
    </message>
    <message id="CPU占用最低">
        <source></source>
        <translation>Lowest CPU use</translation>
    </message>
    <message id="CPU占用一般">
        <source></source>
        <translation>Medium CPU use</translation>
    </message>
    <message id="正常转换">
        <source></source>
        <translation>Normal</translation>
    </message>
    <message id="同时转换：">
        <source></source>
        <translation>At once:</translation>
    </message>
    <message id="CPU占用：">
        <source></source>
        <translation>CPU use:</translation>
    </message>
    <message id="选择输出文件存放目录">
        <source></source>
        <translation>Choose the output folder</translation>
    </message>
    <message id="转换列表已满，请先清空列表再添加文件！">
        <source></source>
        <translation>The list is full. Clear it before adding files.</translation>
    </message>
    <message id="***文件打开失败 ">
        <source></source>
        <translation>***Cannot open file </translation>
    </message>
    <message id="无法识别的音频或视频文件！">
        <source></source>
        <translation>Not a recognised audio or video file: </translation>
    </message>
    <message id="***打开文件失败: ">
        <source></source>
        <translation>***Cannot open file: </translation>
    </message>
    <message id="***不能进行正常转换: ">
        <source></source>
        <translation>***Cannot convert: </translation>
    </message>
    <message id="装入成功.">
        <source></source>
        <translation>Loaded.</translation>
    </message>
    <message id="请先选择您需要删除的项目！">
        <source></source>
        <translation>Select the item to remove first.</translation>
    </message>
    <message id="请先选择要合并的多个文件！">
        <source></source>
        <translation>Select the files to join first.</translation>
    </message>
    <message id="不能合并：">
        <source></source>
        <translation>Cannot join: </translation>
    </message>
    <message id="合并成功: ">
        <source></source>
        <translation>Joined: </translation>
    </message>
    <message id="已经为您捕获视频快照，您可以点击“快照设置”按钮打开快照目录查看图片。">
        <source></source>
        <translation>Snapshot taken. Open the snapshot folder from the snapshot settings button.</translation>
    </message>
    <message id="播放">
        <source></source>
        <translation>Play</translation>
    </message>
    <message id="播放（空格键）">
        <source></source>
        <translation>Play (Space)</translation>
    </message>
    <message id="暂停（空格键）">
        <source></source>
        <translation>Pause (Space)</translation>
    </message>
    <message id="视频画面">
        <source></source>
        <translation>Video picture</translation>
    </message>
    <message id="空格键：播放/暂停；←/→：后退/前进5秒；Home：回到开头">
        <source></source>
        <translation>Space: play or pause; Left/Right: back or forward 5 s; Home: to the start</translation>
    </message>
    <message id="播放进度">
        <source></source>
        <translation>Playback position</translation>
    </message>
    <message id="播放时间">
        <source></source>
        <translation>Playback time</translation>
    </message>
    <message id="声音/静音">
        <source></source>
        <translation>Sound/Mute</translation>
    </message>
    <message id="捕捉快照">
        <source></source>
        <translation>Snapshot</translation>
    </message>
    <message id="快照设置">
        <source></source>
        <translation>Snapshot settings</translation>
    </message>
    <message id="打开快照目录">
        <source></source>
        <translation>Open snapshot folder</translation>
    </message>
    <message id="设置快照目录">
        <source></source>
        <translation>Set snapshot folder</translation>
    </message>
    <message id="快照保存类型">
        <source></source>
        <translation>Picture type</translation>
    </message>
    <message id="选择快照文件存放目录">
        <source></source>
        <translation>Choose the snapshot folder</translation>
    </message>
    <message id="   (秒)">
        <source></source>
        <translation> s</translation>
    </message>
    <message id="您确实要终止目前的转换工作吗？">
        <source></source>
        <translation>Stop the conversion now?</translation>
    </message>
    <message id="提示信息">
        <source></source>
        <translation>Note</translation>
    </message>
    <message id="***转换失败: ">
        <source></source>
        <translation>***Conversion failed: </translation>
    </message>
    <message id="***校验失败: ">
        <source></source>
        <translation>***Check failed: </translation>
    </message>
    <message id="Vantrel 正在转换 %1 个文件">
        <source></source>
        <translation>Vantrel is converting %1 files</translation>
    </message>
    <message id="***无法阻止系统休眠: ">
        <source></source>
        <translation>***Cannot keep the system awake: </translation>
    </message>
    <message id="全部转换预计还需：">
        <source></source>
        <translation>All done in about: </translation>
    </message>
    <message id="***关机请求被拒绝: ">
        <source></source>
        <translation>***Power off refused: </translation>
    </message>
    <message id="无">
        <source></source>
        <translation>None</translation>
    </message>
    <message id="单声道">
        <source></source>
        <translation>Mono</translation>
    </message>
    <message id="立体声">
        <source></source>
        <translation>Stereo</translation>
    </message>
    <message id="所有支持的文件类型">
        <source></source>
        <translation>All supported files</translation>
    </message>
    <message id="所有文件 (*.*)">
        <source></source>
        <translation>All files (*.*)</translation>
    </message>
    <message id="各种类型的HD高清视频文件">
        <source></source>
        <translation>HD video files</translation>
    </message>
    <message id="AVCHD MTS高清晰视频文件 (*.m2ts;*.mts;*.m2t)">
        <source></source>
        <translation>AVCHD MTS HD video (*.m2ts;*.mts;*.m2t)</translation>
    </message>
    <message id="JVC高清晰摄像机视频文件 (*.mod;*.tod)">
        <source></source>
        <translation>JVC camcorder video (*.mod;*.tod)</translation>
    </message>
    <message id="AVI文件 (*.avi)">
        <source></source>
        <translation>AVI files (*.avi)</translation>
    </message>
    <message id="MPEG文件 (*.mpg;*.mpeg)">
        <source></source>
        <translation>MPEG files (*.mpg;*.mpeg)</translation>
    </message>
    <message id="Windows Media文件 (*.wmv;*.asf;*.asx)">
        <source></source>
        <translation>Windows Media files (*.wmv;*.asf;*.asx)</translation>
    </message>
    <message id="Dat文件 (*.dat)">
        <source></source>
        <translation>Dat files (*.dat)</translation>
    </message>
    <message id="DVD光盘VOB文件 (*.vob)">
        <source></source>
        <translation>DVD VOB files (*.vob)</translation>
    </message>
    <message id="Real类型文件 (*.rm;*.rmvb)">
        <source></source>
        <translation>Real files (*.rm;*.rmvb)</translation>
    </message>
    <message id="MP4类型文件 (*.mp4;*.m4v)">
        <source></source>
        <translation>MP4 files (*.mp4;*.m4v)</translation>
    </message>
    <message id="手机3GP文件 (*.3gp;*.3gpp)">
        <source></source>
        <translation>Phone 3GP files (*.3gp;*.3gpp)</translation>
    </message>
    <message id="手机3GPP2文件 (*.3g2;*.3gp2)">
        <source></source>
        <translation>Phone 3GPP2 files (*.3g2;*.3gp2)</translation>
    </message>
    <message id="Flash文件 (*.swf)">
        <source></source>
        <translation>Flash files (*.swf)</translation>
    </message>
    <message id="Quick Time文件 (*.mov;*.qt)">
        <source></source>
        <translation>QuickTime files (*.mov;*.qt)</translation>
    </message>
    <message id="FLV类型文件 (*.flv)">
        <source></source>
        <translation>FLV files (*.flv)</translation>
    </message>
    <message id="Raw视频文件 (*.yuv)">
        <source></source>
        <translation>Raw video (*.yuv)</translation>
    </message>
    <message id="Raw h261类型文件 (*.h261)">
        <source></source>
        <translation>Raw H.261 (*.h261)</translation>
    </message>
    <message id="Raw h264类型文件 (*.h264)">
        <source></source>
        <translation>Raw H.264 (*.h264)</translation>
    </message>
    <message id="MJPEG类型文件 (*.mjpeg)">
        <source></source>
        <translation>MJPEG files (*.mjpeg)</translation>
    </message>
    <message id="MKV视频文件 (*.mkv)">
        <source></source>
        <translation>MKV video (*.mkv)</translation>
    </message>
    <message id="DV视频文件 (*.dv;*.dif)">
        <source></source>
        <translation>DV video (*.dv;*.dif)</translation>
    </message>
    <message id="选项设置">
        <source></source>
        <translation>Settings</translation>
    </message>
    <message id="预览视频">
        <source></source>
        <translation>Preview</translation>
    </message>
    <message id="视频源：">
        <source></source>
        <translation>Source:</translation>
    </message>
    <message id="视频滤镜：">
        <source></source>
        <translation>Filters:</translation>
    </message>
    <message id="分割截取视频">
        <source></source>
        <translation>Cut</translation>
    </message>
    <message id="允许截取视频">
        <source></source>
        <translation>Cut the video</translation>
    </message>
    <message id="转换起始时间：">
        <source></source>
        <translation>Start:</translation>
    </message>
    <message id="转换停止时间：">
        <source></source>
        <translation>Stop:</translation>
    </message>
    <message id="时">
        <source></source>
        <translation>h</translation>
    </message>
    <message id="分">
        <source></source>
        <translation>m</translation>
    </message>
    <message id="秒">
        <source></source>
        <translation>s</translation>
    </message>
    <message id="BMP图片">
        <source></source>
        <translation>BMP picture</translation>
    </message>
    <message id="JPG图片">
        <source></source>
        <translation>JPG picture</translation>
    </message>
    <message id="GIF图片">
        <source></source>
        <translation>GIF picture</translation>
    </message>
    <message id="PNG图片">
        <source></source>
        <translation>PNG picture</translation>
    </message>
    <message id="状态信息:">
        <source></source>
        <translation>Status:</translation>
    </message>
    <message id="正在连接软件网站....">
        <source></source>
        <translation>Connecting....</translation>
    </message>
    <message id="正在连接软件网站,请您耐心等待....">
        <source></source>
        <translation>Connecting to the web site, please wait....</translation>
    </message>
    <message id="连接失败!可能网络忙或没连接到网络...">
        <source></source>
        <translation>Connection failed. The network may be busy or down...</translation>
    </message>
    <message id="没有检测到新版本,现在使用的为最新版本!">
        <source></source>
        <translation>No new version: this is the latest.</translation>
    </message>
    <message id="检测到新版本,点击开始下载按钮下载新版本!">
        <source></source>
        <translation>A new version is out: press Download to get it.</translation>
    </message>
    <message id="网上升级">
        <source></source>
        <translation>Check for updates</translation>
    </message>
    <message id="软件更新步骤:">
        <source></source>
        <translation>Steps:</translation>
    </message>
    <message id="1.请确认您已经连接到网上,如果您设置了防火墙,必须允许程序通过.">
        <source></source>
        <translation>1. Make sure you are online; a firewall must let Vantrel through.</translation>
    </message>
    <message id="2.检测软件是否有新版本,如果有点击下载按钮.">
        <source></source>
        <translation>2. Check for a new version; if there is one, press Download.</translation>
    </message>
    <message id="3.软件更新可能需要30秒--几分钟,这期间请您耐心等待...">
        <source></source>
        <translation>3. The update may take 30 seconds to a few minutes, please wait...</translation>
    </message>
    <message id="检测升级">
        <source></source>
        <translation>Check</translation>
    </message>
    <message id="开始下载">
        <source></source>
        <translation>Download</translation>
    </message>
    <message id="返回">
        <source></source>
        <translation>Back</translation>
    </message>
    <message id="检测到新版本!">
        <source></source>
        <translation>New version found!</translation>
    </message>
    <message id="当前版本: ">
        <source></source>
        <translation>This version: </translation>
    </message>
    <message id="新版本: ">
        <source></source>
        <translation>New version: </translation>
    </message>
    <message id="发布日期: ">
        <source></source>
        <translation>Released: </translation>
    </message>
    <message id="文件大小: ">
        <source></source>
        <translation>Size: </translation>
    </message>
    <message id="下载地址不是有效的http或https网址,已拒绝打开.">
        <source></source>
        <translation>The download address is not an http or https address; not opened.</translation>
    </message>
    <message id="无法打开下载地址,请检查系统的网页浏览器设置.">
        <source></source>
        <translation>Cannot open the download address; check the web browser settings.</translation>
    </message>
    <message id="微软MSN皮肤">
        <source></source>
        <translation>MSN</translation>
    </message>
    <message id="冬天的色彩皮肤">
        <source></source>
        <translation>Winter colours</translation>
    </message>
    <message id="WMP10皮肤">
        <source></source>
        <translation>WMP10</translation>
    </message>
    <message id="WinXP标准皮肤">
        <source></source>
        <translation>WinXP standard</translation>
    </message>
    <message id="Protein样式皮肤">
        <source></source>
        <translation>Protein</translation>
    </message>
    <message id="RealOne风格皮肤">
        <source></source>
        <translation>RealOne</translation>
    </message>
    <message id="深蓝色皮肤">
        <source></source>
        <translation>Dark blue</translation>
    </message>
    <message id="蓝色玻璃皮肤">
        <source></source>
        <translation>Blue glass</translation>
    </message>
    <message id="Vista风格皮肤">
        <source></source>
        <translation>Vista</translation>
    </message>
    <message id="Mac苹果皮肤">
        <source></source>
        <translation>Mac</translation>
    </message>
    <message id="深绿色皮肤">
        <source></source>
        <translation>Dark green</translation>
    </message>
    <message id="桔红色皮肤">
        <source></source>
        <translation>Orange</translation>
    </message>
    <message id="绿色玻璃皮肤">
        <source></source>
        <translation>Green glass</translation>
    </message>
    <message id="时尚蓝色blue皮肤">
        <source></source>
        <translation>Stylish blue</translation>
    </message>
    <message id="时尚的Cyan皮肤">
        <source></source>
        <translation>Stylish cyan</translation>
    </message>
    <message id="运动黑色皮肤">
        <source></source>
        <translation>Sport black</translation>
    </message>
    <message id="XP绿色皮肤">
        <source></source>
        <translation>XP green</translation>
    </message>
    <message id="HD高清AVI视频格式">
        <source></source>
        <translation>HD AVI video</translation>
    </message>
    <message id="AVCHD高清视频格式">
        <source></source>
        <translation>AVCHD HD video</translation>
    </message>
    <message id="MPEG-2视频格式">
        <source></source>
        <translation>MPEG-2 video</translation>
    </message>
    <message id="MPEG视频格式">
        <source></source>
        <translation>MPEG video</translation>
    </message>
    <message id="AVI视频格式">
        <source></source>
        <translation>AVI video</translation>
    </message>
    <message id="H.264高清视频格式">
        <source></source>
        <translation>H.264 HD video</translation>
    </message>
    <message id="MPG视频格式">
        <source></source>
        <translation>MPG video</translation>
    </message>
    <message id="MPEG-4视频格式">
        <source></source>
        <translation>MPEG-4 video</translation>
    </message>
    <message id="VOB视频格式">
        <source></source>
        <translation>VOB video</translation>
    </message>
    <message id="电脑AVI视频格式">
        <source></source>
        <translation>Computer AVI video</translation>
    </message>
    <message id="MP4视频格式">
        <source></source>
        <translation>MP4 video</translation>
    </message>
    <message id="ASF视频格式">
        <source></source>
        <translation>ASF video</translation>
    </message>
    <message id="WMV视频格式">
        <source></source>
        <translation>WMV video</translation>
    </message>
    <message id="MKV视频格式">
        <source></source>
        <translation>MKV video</translation>
    </message>
    <message id="DVD视频格式">
        <source></source>
        <translation>DVD video</translation>
    </message>
    <message id="SVCD视频格式">
        <source></source>
        <translation>SVCD video</translation>
    </message>
    <message id="VCD视频格式">
        <source></source>
        <translation>VCD video</translation>
    </message>
    <message id="CD音频格式">
        <source></source>
        <translation>CD audio</translation>
    </message>
    <message id="SWF视频格式">
        <source></source>
        <translation>SWF video</translation>
    </message>
    <message id="FLV视频格式">
        <source></source>
        <translation>FLV video</translation>
    </message>
    <message id="XviD编码视频格式">
        <source></source>
        <translation>XviD video</translation>
    </message>
    <message id="H.264 AVI视频格式">
        <source></source>
        <translation>H.264 AVI video</translation>
    </message>
    <message id="手机MP4视频格式">
        <source></source>
        <translation>Phone MP4 video</translation>
    </message>
    <message id="手机3GP视频格式">
        <source></source>
        <translation>Phone 3GP video</translation>
    </message>
    <message id="APPLE TV高清视频格式">
        <source></source>
        <translation>Apple TV HD video</translation>
    </message>
    <message id="iPad视频格式">
        <source></source>
        <translation>iPad video</translation>
    </message>
    <message id="MP4/MP5视频格式">
        <source></source>
        <translation>MP4/MP5 player video</translation>
    </message>
    <message id="iPhone视频格式">
        <source></source>
        <translation>iPhone video</translation>
    </message>
    <message id="iPod视频格式">
        <source></source>
        <translation>iPod video</translation>
    </message>
    <message id="MOV视频格式">
        <source></source>
        <translation>MOV video</translation>
    </message>
    <message id="PSP视频格式">
        <source></source>
        <translation>PSP video</translation>
    </message>
    <message id="Zune视频格式">
        <source></source>
        <translation>Zune video</translation>
    </message>
    <message id="XboX视频格式">
        <source></source>
        <translation>Xbox video</translation>
    </message>
    <message id="MP3音频格式">
        <source></source>
        <translation>MP3 audio</translation>
    </message>
    <message id="WMA音频格式">
        <source></source>
        <translation>WMA audio</translation>
    </message>
    <message id="智能手机视频格式">
        <source></source>
        <translation>Smartphone video</translation>
    </message>
    <message id="H.264编码手机视频格式">
        <source></source>
        <translation>Phone H.264 video</translation>
    </message>
    <message id="安卓MP4手机视频格式">
        <source></source>
        <translation>Android MP4 video</translation>
    </message>
    <message id="手机AVI视频格式">
        <source></source>
        <translation>Phone AVI video</translation>
    </message>
    <message id="智能手机常用视频格式">
        <source></source>
        <translation>Common smartphone video</translation>
    </message>
    <message id="HD高清手机视频格式">
        <source></source>
        <translation>Phone HD video</translation>
    </message>
    <message id="手机MOV视频格式">
        <source></source>
        <translation>Phone MOV video</translation>
    </message>
    <message id="手机MKV视频格式">
        <source></source>
        <translation>Phone MKV video</translation>
    </message>
    <message id="平板电脑H.264视频格式">
        <source></source>
        <translation>Tablet H.264 video</translation>
    </message>
    <message id="平板电脑MPEG-4视频格式">
        <source></source>
        <translation>Tablet MPEG-4 video</translation>
    </message>
    <message id="平板AVI视频格式">
        <source></source>
        <translation>Tablet AVI video</translation>
    </message>
    <message id="平板电脑常用MP4视频">
        <source></source>
        <translation>Common tablet MP4 video</translation>
    </message>
    <message id="其他设备MP4视频格式">
        <source></source>
        <translation>MP4 video, other devices</translation>
    </message>
    <message id="高清电视H.264视频格式">
        <source></source>
        <translation>HDTV H.264 video</translation>
    </message>
    <message id="智能电视AVI视频格式">
        <source></source>
        <translation>Smart TV AVI video</translation>
    </message>
    <message id="4K高清智能电视视频格式">
        <source></source>
        <translation>4K smart TV video</translation>
    </message>
    <message id="智能电视MP4视频格式">
        <source></source>
        <translation>Smart TV MP4 video</translation>
    </message>
    <message id="FHD全高清视频格式">
        <source></source>
        <translation>Full HD video</translation>
    </message>
    <message id="网络机顶盒MP4视频格式">
        <source></source>
        <translation>Set-top box MP4 video</translation>
    </message>
    <message id="网络机顶盒AVI视频格式">
        <source></source>
        <translation>Set-top box AVI video</translation>
    </message>
    <message id="电脑上使用的AVI/MPEG视频">
        <source></source>
        <translation>AVI/MPEG video for computers</translation>
    </message>
    <message id="MP4机上使用的AVI/MPEG视频">
        <source></source>
        <translation>AVI/MPEG video for MP4 players</translation>
    </message>
    <message id="支持MPEG4的DVD影碟机使用的AVI/MPEG视频">
        <source></source>
        <translation>AVI/MPEG video for MPEG-4 DVD players</translation>
    </message>
    <message id="Sony(索尼) PSP MP4视频">
        <source></source>
        <translation>Sony PSP MP4 video</translation>
    </message>
    <message id="Sony(索尼) PS3 MP4视频">
        <source></source>
        <translation>Sony PS3 MP4 video</translation>
    </message>
    <message id="Apple(苹果) ipod video MP4视频">
        <source></source>
        <translation>Apple iPod video MP4</translation>
    </message>
    <message id="Apple(苹果) iPod Touch/Classic/Nano MP4视频">
        <source></source>
        <translation>Apple iPod Touch/Classic/Nano MP4</translation>
    </message>
    <message id="Apple(苹果) iPhone MP4视频">
        <source></source>
        <translation>Apple iPhone MP4 video</translation>
    </message>
    <message id="Apple(苹果) TV MP4视频">
        <source></source>
        <translation>Apple TV MP4 video</translation>
    </message>
    <message id="SONY(索尼)M70/U50系列普通MPEG4视频">
        <source></source>
        <translation>Sony M70/U50 MPEG-4 video</translation>
    </message>
    <message id="SONY(索尼)A800/M70/U50系列高清MPEG4视频">
        <source></source>
        <translation>Sony A800/M70/U50 HD MPEG-4 video</translation>
    </message>
    <message id="电脑上使用的MP4视频">
        <source></source>
        <translation>MP4 video for computers</translation>
    </message>
    <message id="SWF视频格式(Flash视频文件)">
        <source></source>
        <translation>SWF video (Flash)</translation>
    </message>
    <message id="FLV视频格式(视频网站专用的FLV文件)(如土豆网)">
        <source></source>
        <translation>FLV video (for video web sites)</translation>
    </message>
    <message id="RM/RMVB视频格式">
        <source></source>
        <translation>RM/RMVB video</translation>
    </message>
    <message id="MKV网络视频格式">
        <source></source>
        <translation>MKV web video</translation>
    </message>
    <message id="MPEG/MPG视频格式">
        <source></source>
        <translation>MPEG/MPG video</translation>
    </message>
    <message id="DVD影碟视频格式">
        <source></source>
        <translation>DVD disc video</translation>
    </message>
    <message id="SVCD影碟视频格式">
        <source></source>
        <translation>SVCD disc video</translation>
    </message>
    <message id="VCD影碟视频格式">
        <source></source>
        <translation>VCD disc video</translation>
    </message>
    <message id="WMV微软视频格式">
        <source></source>
        <translation>Microsoft WMV video</translation>
    </message>
    <message id="Motion Jpeg(MJpeg)视频格式">
        <source></source>
        <translation>Motion JPEG (MJPEG) video</translation>
    </message>
    <message id="CD/WAV音频格式">
        <source></source>
        <translation>CD/WAV audio</translation>
    </message>
    <message id="AAC音频格式">
        <source></source>
        <translation>AAC audio</translation>
    </message>
    <message id="AC3音频格式">
        <source></source>
        <translation>AC3 audio</translation>
    </message>
    <message id="OGG音频格式">
        <source></source>
        <translation>OGG audio</translation>
    </message>
    <message id="MP2音频格式">
        <source></source>
        <translation>MP2 audio</translation>
    </message>
    <message id="FLAC音频格式">
        <source></source>
        <translation>FLAC audio</translation>
    </message>
    <message id="RM音频格式">
        <source></source>
        <translation>RM audio</translation>
    </message>
    <message id="AMR（手机）音频格式">
        <source></source>
        <translation>AMR (phone) audio</translation>
    </message>
    <message id="MTS高清及常用视频格式">
        <source></source>
        <translation>MTS HD and common</translation>
    </message>
    <message id="智能设备常用视频格式">
        <source></source>
        <translation>Devices</translation>
    </message>
    <message id="更多电脑常用视频格式">
        <source></source>
        <translation>More computer formats</translation>
    </message>
    <message id="更多音频格式">
        <source></source>
        <translation>More audio</translation>
    </message>
    <message id="对不起，这里只能输入数字！">
        <source></source>
        <translation>Only digits can be typed here.</translation>
    </message>
    <message id="截取时间设置错误，不允许停止时间大于时间长度！">
        <source></source>
        <translation>Wrong cut: the stop time is after the end of the video.</translation>
    </message>
    <message id="截取时间设置错误，不允许起始时间大于等于停止时间！">
        <source></source>
        <translation>Wrong cut: the start time must be before the stop time.</translation>
    </message>
    <message id="视频编码器：">
        <source></source>
        <translation>Video codec:</translation>
    </message>
    <message id="音频编码器：">
        <source></source>
        <translation>Audio codec:</translation>
    </message>
    <message id="视频缩放模式：">
        <source></source>
        <translation>Aspect:</translation>
    </message>
    <message id="音量调节：">
        <source></source>
        <translation>Volume:</translation>
    </message>
    <message id="声道设置：">
        <source></source>
        <translation>Channels:</translation>
    </message>
    <message id="视频图像水平翻转">
        <source></source>
        <translation>Flip horizontally</translation>
    </message>
    <message id="视频图像垂直翻转">
        <source></source>
        <translation>Flip vertically</translation>
    </message>
    <message id="视频显示底片效果">
        <source></source>
        <translation>Negative</translation>
    </message>
    <message id="Divx 5 视频压缩器">
        <source></source>
        <translation>DivX 5</translation>
    </message>
    <message id="Divx 视频压缩器">
        <source></source>
        <translation>DivX</translation>
    </message>
    <message id="MPEG4 视频压缩器">
        <source></source>
        <translation>MPEG-4</translation>
    </message>
    <message id="MPEG4视频压缩器">
        <source></source>
        <translation>MPEG-4 (native)</translation>
    </message>
    <message id="XviD 视频压缩器1">
        <source></source>
        <translation>XviD 1</translation>
    </message>
    <message id="XviD 视频压缩器2">
        <source></source>
        <translation>XviD 2</translation>
    </message>
    <message id="Mjpeg 视频压缩器">
        <source></source>
        <translation>MJPEG</translation>
    </message>
    <message id="H264/AVC高清视频压缩器">
        <source></source>
        <translation>H.264/AVC HD</translation>
    </message>
    <message id="H263高清视频压缩器">
        <source></source>
        <translation>H.263</translation>
    </message>
    <message id="FLASH格式视频压缩器">
        <source></source>
        <translation>Flash</translation>
    </message>
    <message id="FLV格式视频压缩器">
        <source></source>
        <translation>FLV</translation>
    </message>
    <message id="RM视频压缩器1">
        <source></source>
        <translation>RealVideo 1</translation>
    </message>
    <message id="RM视频压缩器2">
        <source></source>
        <translation>RealVideo 2</translation>
    </message>
    <message id="QuickTime视频压缩器">
        <source></source>
        <translation>QuickTime</translation>
    </message>
    <message id="MPEG视频压缩器">
        <source></source>
        <translation>MPEG</translation>
    </message>
    <message id="WMV视频压缩器">
        <source></source>
        <translation>WMV</translation>
    </message>
    <message id="ASF视频压缩器">
        <source></source>
        <translation>ASF</translation>
    </message>
    <message id="PAL_DVD视频压缩器">
        <source></source>
        <translation>PAL DVD</translation>
    </message>
    <message id="NTSC_DVD视频压缩器">
        <source></source>
        <translation>NTSC DVD</translation>
    </message>
    <message id="PAL_SVCD视频压缩器">
        <source></source>
        <translation>PAL SVCD</translation>
    </message>
    <message id="NTSC_SVCD视频压缩器">
        <source></source>
        <translation>NTSC SVCD</translation>
    </message>
    <message id="PAL_VCD视频压缩器">
        <source></source>
        <translation>PAL VCD</translation>
    </message>
    <message id="NTSC_VCD视频压缩器">
        <source></source>
        <translation>NTSC VCD</translation>
    </message>
    <message id="该格式无视频">
        <source></source>
        <translation>No video in this format</translation>
    </message>
    <message id="MP3音频编码器">
        <source></source>
        <translation>MP3</translation>
    </message>
    <message id="Flac音频编码器">
        <source></source>
        <translation>FLAC</translation>
    </message>
    <message id="AAC音频编码器">
        <source></source>
        <translation>AAC</translation>
    </message>
    <message id="AC3音频编码器">
        <source></source>
        <translation>AC3</translation>
    </message>
    <message id="自动音频编码器">
        <source></source>
        <translation>Automatic</translation>
    </message>
    <message id="WMV音频编码器">
        <source></source>
        <translation>WMV audio</translation>
    </message>
    <message id="WMA音频编码器">
        <source></source>
        <translation>WMA</translation>
    </message>
    <message id="WAVE音频编码器">
        <source></source>
        <translation>WAVE</translation>
    </message>
    <message id="OGG音频编码器">
        <source></source>
        <translation>OGG Vorbis</translation>
    </message>
    <message id="RM音频编码器">
        <source></source>
        <translation>RealAudio</translation>
    </message>
    <message id="MP2音频编码器">
        <source></source>
        <translation>MP2</translation>
    </message>
    <message id="AMR音频编码器">
        <source></source>
        <translation>AMR</translation>
    </message>
    <message id="ASF音频编码器1">
        <source></source>
        <translation>ASF audio 1</translation>
    </message>
    <message id="ASF音频编码器2">
        <source></source>
        <translation>ASF audio 2</translation>
    </message>
    <message id="请选择一个要转换的类型,然后点击“下一步”按钮！">
        <source></source>
        <translation>Choose a format, then press &quot;Next&quot;.</translation>
    </message>
    <message id="无声音">
        <source></source>
        <translation>Mute</translation>
    </message>
    <message id="音量降低90%">
        <source></source>
        <translation>Volume -90%</translation>
    </message>
    <message id="音量降低80%">
        <source></source>
        <translation>Volume -80%</translation>
    </message>
    <message id="音量降低70%">
        <source></source>
        <translation>Volume -70%</translation>
    </message>
    <message id="音量降低60%">
        <source></source>
        <translation>Volume -60%</translation>
    </message>
    <message id="音量降低50%">
        <source></source>
        <translation>Volume -50%</translation>
    </message>
    <message id="音量降低40%">
        <source></source>
        <translation>Volume -40%</translation>
    </message>
    <message id="音量降低30%">
        <source></source>
        <translation>Volume -30%</translation>
    </message>
    <message id="音量降低20%">
        <source></source>
        <translation>Volume -20%</translation>
    </message>
    <message id="音量降低10%">
        <source></source>
        <translation>Volume -10%</translation>
    </message>
    <message id="音量保持不变">
        <source></source>
        <translation>Unchanged</translation>
    </message>
    <message id="音量增加10%">
        <source></source>
        <translation>Volume +10%</translation>
    </message>
    <message id="音量增加20%">
        <source></source>
        <translation>Volume +20%</translation>
    </message>
    <message id="音量增加30%">
        <source></source>
        <translation>Volume +30%</translation>
    </message>
    <message id="音量增加40%">
        <source></source>
        <translation>Volume +40%</translation>
    </message>
    <message id="音量增加50%">
        <source></source>
        <translation>Volume +50%</translation>
    </message>
    <message id="音量增加60%">
        <source></source>
        <translation>Volume +60%</translation>
    </message>
    <message id="音量增加70%">
        <source></source>
        <translation>Volume +70%</translation>
    </message>
    <message id="音量增加80%">
        <source></source>
        <translation>Volume +80%</translation>
    </message>
    <message id="音量增加90%">
        <source></source>
        <translation>Volume +90%</translation>
    </message>
    <message id="音量增加1倍">
        <source></source>
        <translation>Volume x2</translation>
    </message>
    <message id="音量增加1.5倍">
        <source></source>
        <translation>Volume x2.5</translation>
    </message>
    <message id="音量增加2倍">
        <source></source>
        <translation>Volume x3</translation>
    </message>
    <message id="音量增加3倍">
        <source></source>
        <translation>Volume x4</translation>
    </message>
    <message id="音量增加4倍">
        <source></source>
        <translation>Volume x5</translation>
    </message>
    <message id="音量增加5倍">
        <source></source>
        <translation>Volume x6</translation>
    </message>
    <message id="音量增加6倍">
        <source></source>
        <translation>Volume x7</translation>
    </message>
    <message id="音量增加7倍">
        <source></source>
        <translation>Volume x8</translation>
    </message>
    <message id="128 kbps(超低质量)">
        <source></source>
        <translation>128 kbps(lowest)</translation>
    </message>
    <message id="288 kbps(低质量)">
        <source></source>
        <translation>288 kbps(low)</translation>
    </message>
    <message id="528 kbps(中等质量)">
        <source></source>
        <translation>528 kbps(medium)</translation>
    </message>
    <message id="816 kbps(高质量)">
        <source></source>
        <translation>816 kbps(high)</translation>
    </message>
    <message id="1200 kbps(很高质量)">
        <source></source>
        <translation>1200 kbps(very high)</translation>
    </message>
    <message id="1600 kbps(极高质量)">
        <source></source>
        <translation>1600 kbps(best)</translation>
    </message>
    <message id="1800 kbps(极高质量)">
        <source></source>
        <translation>1800 kbps(best)</translation>
    </message>
    <message id="2000 kbps(极高质量)">
        <source></source>
        <translation>2000 kbps(best)</translation>
    </message>
    <message id="216 kbps(超低质量)">
        <source></source>
        <translation>216 kbps(lowest)</translation>
    </message>
    <message id="384 kbps(低质量)">
        <source></source>
        <translation>384 kbps(low)</translation>
    </message>
    <message id="512 kbps(中等质量)">
        <source></source>
        <translation>512 kbps(medium)</translation>
    </message>
    <message id="768 kbps(高质量)">
        <source></source>
        <translation>768 kbps(high)</translation>
    </message>
    <message id="1500 kbps(很高质量)">
        <source></source>
        <translation>1500 kbps(very high)</translation>
    </message>
    <message id="1000 kbps(很高质量)">
        <source></source>
        <translation>1000 kbps(very high)</translation>
    </message>
    <message id="1400 kbps(很高质量)">
        <source></source>
        <translation>1400 kbps(very high)</translation>
    </message>
    <message id="2500 kbps(极高质量)">
        <source></source>
        <translation>2500 kbps(best)</translation>
    </message>
    <message id="192 kbps (超低质量)">
        <source></source>
        <translation>192 kbps (lowest)</translation>
    </message>
    <message id="384 kbps (低质量)">
        <source></source>
        <translation>384 kbps (low)</translation>
    </message>
    <message id="600 kbps (中等质量)">
        <source></source>
        <translation>600 kbps (medium)</translation>
    </message>
    <message id="768 kbps (高质量)">
        <source></source>
        <translation>768 kbps (high)</translation>
    </message>
    <message id="1000 kbps (很高质量)">
        <source></source>
        <translation>1000 kbps (very high)</translation>
    </message>
    <message id="1200 kbps (很高质量)">
        <source></source>
        <translation>1200 kbps (very high)</translation>
    </message>
    <message id="1500 kbps (很高质量)">
        <source></source>
        <translation>1500 kbps (very high)</translation>
    </message>
    <message id="528 kbps (中等质量)">
        <source></source>
        <translation>528 kbps (medium)</translation>
    </message>
    <message id="816 kbps (高质量)">
        <source></source>
        <translation>816 kbps (high)</translation>
    </message>
    <message id="528 kbps(低质量)">
        <source></source>
        <translation>528 kbps(low)</translation>
    </message>
    <message id="816 kbps(低质量)">
        <source></source>
        <translation>816 kbps(low)</translation>
    </message>
    <message id="1200 kbps(一般质量)">
        <source></source>
        <translation>1200 kbps(fair)</translation>
    </message>
    <message id="1600 kbps(一般质量)">
        <source></source>
        <translation>1600 kbps(fair)</translation>
    </message>
    <message id="1800 kbps(一般质量)">
        <source></source>
        <translation>1800 kbps(fair)</translation>
    </message>
    <message id="2000 kbps(中等质量)">
        <source></source>
        <translation>2000 kbps(medium)</translation>
    </message>
    <message id="3000 kbps(高质量)">
        <source></source>
        <translation>3000 kbps(high)</translation>
    </message>
    <message id="4000 kbps(高质量)">
        <source></source>
        <translation>4000 kbps(high)</translation>
    </message>
    <message id="5000 kbps(极高质量)">
        <source></source>
        <translation>5000 kbps(best)</translation>
    </message>
    <message id="6000 kbps(极高质量)">
        <source></source>
        <translation>6000 kbps(best)</translation>
    </message>
    <message id="7000 kbps(极高质量)">
        <source></source>
        <translation>7000 kbps(best)</translation>
    </message>
    <message id="8000 kbps(极高质量)">
        <source></source>
        <translation>8000 kbps(best)</translation>
    </message>
    <message id="9000 kbps(极高质量)">
        <source></source>
        <translation>9000 kbps(best)</translation>
    </message>
    <message id="1000 kbps(高质量)">
        <source></source>
        <translation>1000 kbps(high)</translation>
    </message>
    <message id="3000 kbps(极高质量)">
        <source></source>
        <translation>3000 kbps(best)</translation>
    </message>
    <message id="3500 kbps(极高质量)">
        <source></source>
        <translation>3500 kbps(best)</translation>
    </message>
    <message id="4000 kbps(极高质量)">
        <source></source>
        <translation>4000 kbps(best)</translation>
    </message>
    <message id="1200 kbps(高质量)">
        <source></source>
        <translation>1200 kbps(high)</translation>
    </message>
    <message id="1800 kbps(很高质量)">
        <source></source>
        <translation>1800 kbps(very high)</translation>
    </message>
    <message id="保持原分辨率">
        <source></source>
        <translation>As source</translation>
    </message>
    <message id="320*240 (PSP所有固件版本适用)">
        <source></source>
        <translation>320*240 (any PSP firmware)</translation>
    </message>
    <message id="368*208 (PSP 2.0或更高固件版本适用)">
        <source></source>
        <translation>368*208 (PSP firmware 2.0+)</translation>
    </message>
    <message id="480*272  (PSP 3.03或更高固件版本适用)">
        <source></source>
        <translation>480*272  (PSP firmware 3.03+)</translation>
    </message>
    <message id="720*480  (PSP 3.4或更高固件版本适用)">
        <source></source>
        <translation>720*480  (PSP firmware 3.4+)</translation>
    </message>
    <message id="640*480  (PSP 3.03或更高固件版本适用)">
        <source></source>
        <translation>640*480  (PSP firmware 3.03+)</translation>
    </message>
    <message id="720*480  (标清SD格式)">
        <source></source>
        <translation>720*480  (SD)</translation>
    </message>
    <message id="1280*720  (高清晰HD格式)">
        <source></source>
        <translation>1280*720  (HD)</translation>
    </message>
    <message id="1920*1080  (高清晰HD格式)">
        <source></source>
        <translation>1920*1080  (Full HD)</translation>
    </message>
    <message id="保持原帧速率">
        <source></source>
        <translation>As source</translation>
    </message>
    <message id="自动音频比特率">
        <source></source>
        <translation>Automatic</translation>
    </message>
    <message id="自动音频采样率">
        <source></source>
        <translation>Automatic</translation>
    </message>
    <message id="保持原画面比例">
        <source></source>
        <translation>Source's shape</translation>
    </message>
    <message id="普通视频4:3模式">
        <source></source>
        <translation>Standard 4:3</translation>
    </message>
    <message id="宽屏视频16:9模式">
        <source></source>
        <translation>Widescreen 16:9</translation>
    </message>
    <message id="转换并校验成功后将源文件移到回收站">
        <source></source>
        <translation>Move sources to the trash after a verified conversion</translation>
    </message>
    <message id="源文件已移到回收站：">
        <source></source>
        <translation>Source moved to the trash: </translation>
    </message>
    <message id="***源文件未移到回收站: ">
        <source></source>
        <translation>***Source not moved to the trash: </translation>
    </message>
    <message id="%1 个文件转换完成">
        <source></source>
        <translation>%1 files converted</translation>
    </message>
    <message id="%1 个文件转换完成，%2 个失败">
        <source></source>
        <translation>%1 files converted, %2 failed</translation>
    </message>
    <message id="打开输出文件夹">
        <source></source>
        <translation>Open the output folder</translation>
    </message>
    <message id="***无法显示桌面通知: ">
        <source></source>
        <translation>***Cannot show a desktop notification: </translation>
    </message>
    <message id="***无法在任务栏显示进度: ">
        <source></source>
        <translation>***Cannot show the progress on the dock: </translation>
    </message>
    <message id="恢复上次未完成的转换列表？">
        <source></source>
        <translation>Restore the unfinished list?</translation>
    </message>
    <message id="恢复上次未完成的转换列表: ">
        <source></source>
        <translation>Restored the unfinished list: </translation>
    </message>
    <message id="运行命令...">
        <source></source>
        <translation>Run a command...</translation>
    </message>
    <message id="***无法运行命令: ">
        <source></source>
        <translation>***Cannot run the command: </translation>
    </message>
    <message id="命令已结束，退出码 %1: %2">
        <source></source>
        <translation>The command ended with exit code %1: %2</translation>
    </message>
    <message id="***命令异常结束: ">
        <source></source>
        <translation>***The command ended abnormally: </translation>
    </message>
    <message id="全部文件转换完毕后运行的命令（输出文件夹、完成数和失败数附在最后）：">
        <source></source>
        <translation>Command to run when all files are converted (the output folder and the numbers of done and failed files are added at its end):</translation>
    </message>
    <message id="使用电池时暂停转换">
        <source></source>
        <translation>Pause on battery</translation>
    </message>
    <message id="使用电池或省电模式：转换已暂停，接通电源后继续">
        <source></source>
        <translation>On battery or power saver: paused until the power is back</translation>
    </message>
    <message id="***无法得知电源状态: ">
        <source></source>
        <translation>***Cannot read the power state: </translation>
    </message>
    <message id="失败">
        <source></source>
        <translation>Failed</translation>
    </message>
    <message id="转换列表">
        <source></source>
        <translation>Conversion list</translation>
    </message>
    <message id="重新转换">
        <source></source>
        <translation>Convert again</translation>
    </message>
    <message id="正在转换文件。确实要停止转换并关闭窗口吗？已转换的部分会保存在带“未完成”标记的文件中。">
        <source></source>
        <translation>Files are being converted. Stop converting and close the window? What has been converted is kept in files marked &quot;unfinished&quot;.</translation>
    </message>
    <message id="列表中还有 %1 个文件没有转换完成，确实要清空列表吗？">
        <source></source>
        <translation>%1 files in the list have not been converted. Clear the list anyway?</translation>
    </message>
    <message id="列表中的文件都已转换完毕。要再转换一次，请在文件上点右键，选择“重新转换”。">
        <source></source>
        <translation>Every file in the list has been converted. To convert a file again, right-click it and choose &quot;Convert again&quot;.</translation>
    </message>
    <message id="未完成">
        <source></source>
        <translation>unfinished</translation>
    </message>
    <message id="已停止：保留了已转换的 %1 秒（共 %2 秒），文件名为 %3">
        <source></source>
        <translation>Stopped: the %1 s converted (of %2 s) are kept as %3</translation>
    </message>
    <message id="已停止：保留了已转换的 %1 秒，文件名为 %2">
        <source></source>
        <translation>Stopped: the %1 s converted are kept as %2</translation>
    </message>
    <message id="没有写入该文件夹的权限">
        <source></source>
        <translation>you may not write to this folder</translation>
    </message>
    <message id="该文件夹所在的磁盘是只读的">
        <source></source>
        <translation>the disk of this folder is read-only</translation>
    </message>
    <message id="磁盘空间不足">
        <source></source>
        <translation>the disk is full</translation>
    </message>
    <message id="该文件夹不存在，也无法创建">
        <source></source>
        <translation>the folder does not exist and cannot be created</translation>
    </message>
    <message id="源文件已不存在（添加后被删除或移走）">
        <source></source>
        <translation>The source file is no longer there (deleted or moved after it was added)</translation>
    </message>
    <message id="无法打开源文件">
        <source></source>
        <translation>The source file cannot be opened</translation>
    </message>
    <message id="无法写入输出文件夹 %1：%2">
        <source></source>
        <translation>Cannot write to the output folder %1: %2</translation>
    </message>
    <message id="输出文件名已被一个文件夹占用：%1">
        <source></source>
        <translation>A folder has the output file's name: %1</translation>
    </message>
    <message id="无法写入输出文件 %1：%2">
        <source></source>
        <translation>Cannot write the output file %1: %2</translation>
    </message>
    <message id="输出设置不被接受，请换一种格式或设置">
        <source></source>
        <translation>The output settings were refused; choose another format or other settings</translation>
    </message>
    <message id="转换过程中出错">
        <source></source>
        <translation>The conversion failed</translation>
    </message>
    <message id="转换完成，但无法把文件改为最终的名字：%1">
        <source></source>
        <translation>Converted, but the file could not take its final name: %1</translation>
    </message>
    <message id="监视文件夹...">
        <source></source>
        <translation>Watch folder...</translation>
    </message>
    <message id="选择要监视的文件夹">
        <source></source>
        <translation>Choose the folder to watch</translation>
    </message>
    <message id="开始监视文件夹: ">
        <source></source>
        <translation>Watching the folder: </translation>
    </message>
    <message id="停止监视文件夹: ">
        <source></source>
        <translation>Stopped watching the folder: </translation>
    </message>
    <message id="***监视记录无法写入: ">
        <source></source>
        <translation>***The watch folder's record cannot be written: </translation>
    </message>
    <message id="监视中: ">
        <source></source>
        <translation>Watching: </translation>
    </message>
</context>
</TS>
