// Configuring the component: properties, tasks, outputs, option records reaching real jobs, and
// the operations refused during and after a run.
#include "ComponentTestSupport.h"

#include <filesystem>
#include <stdexcept>

using namespace vantrel;
using namespace vantrel::test;

namespace {

std::vector<std::string> StreamTypes(const std::string& file)
{
    std::vector<std::string> types;
    for (const ProbedStream& stream : Probe(file).streams)
        types.push_back(stream.type + ":" + stream.codec);
    return types;
}

// Runs the component's tasks in this thread and expects each to succeed.
void RunAll(TestVCL& vcl)
{
    // The recorder is attached before the start so that every end notification is captured.
    // StartTask(0) runs the tasks one after another in this thread, so the ends are all recorded
    // when it returns. Only tasks that sent an end notification are checked.
    Recorder recorder(vcl);
    vcl.StartTask(0);
    for (const auto& [index, end] : recorder.TaskEnds())
        EXPECT_FALSE(end.ErrorFlag) << "task " << index << ": " << end.ErrorMessage;
}

// Returns the text of the std::exception the operation throws. When nothing is thrown it returns
// "(no exception)", so a missing refusal fails the string comparison and its text is printed,
// rather than passing silently.
template <class Operation>
std::string ErrorOf(Operation&& operation)
{
    try {
        operation();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no exception)";
}

}  // namespace

TEST(FFmpegVCLConfig, PropertyDefaultsAndTheProgressIntervalFloor)
{
    TFFmpegVCL vcl;
    EXPECT_STREQ(TFFmpegVCL::Version(), "3.3");
    EXPECT_EQ(vcl.About, "");
    EXPECT_FALSE(vcl.Preview());
    EXPECT_FALSE(vcl.PreviewBitmap());
    EXPECT_EQ(vcl.ProgressInterval(), 500);
    EXPECT_EQ(vcl.ThreadPriority(), tpNormal);
    EXPECT_TRUE(vcl.TriggerEventInMainThread());
    EXPECT_FALSE(vcl.OnProgress || vcl.OnTerminate || vcl.OnPreviewBitmap || vcl.OnCustomHook);
    EXPECT_EQ(vcl.TaskCount(), 0);
    EXPECT_EQ(vcl.LastErrorText(), "");

    // Intervals below 100 are raised to 100: 50 reads back as 100, and so does -5. Values of 100
    // or more, such as 101 and 2000, read back unchanged.
    for (const auto& [set, read] : {std::pair{50, 100}, {100, 100}, {101, 101}, {-5, 100}, {2000, 2000}}) {
        vcl.SetProgressInterval(set);
        EXPECT_EQ(vcl.ProgressInterval(), read) << set;
    }
}

TEST(FFmpegVCLConfig, AddTaskFillsAnEmptyFileNameAndReportsOpenFailures)
{
    TestVCL vcl;
    TInputOptions options;
    InitInputOptions(options);
    // The options record arrives with an empty FileName, and AddTask writes the added path into
    // it. Indexes count up from 0, so the second task gets index 1.
    EXPECT_EQ(vcl.AddTask(Fixture("small.mp4"), &options), 0);
    EXPECT_EQ(options.FileName, Fixture("small.mp4"));
    EXPECT_EQ(vcl.AddTask(Fixture("tags.mp3")), 1);
    AVFormatContext* context = vcl.InputFormatContext(0, 0);
    ASSERT_NE(context, nullptr);
    // The container duration is in microseconds; dividing by 1e6 turns it into seconds so it can
    // be compared with the probe's value within 0.05.
    EXPECT_NEAR(context->duration / 1e6, Probe(Fixture("small.mp4")).duration, 0.05);

    // Each input has a probe attached to the opened container; the component has one of its own.
    TAVProbe& inputProbe = vcl.Tasks().Get(0)->Probe(0);
    EXPECT_EQ(inputProbe.FormatContext(), context);
    // The task's probe reads the same context as the opened input but reports that it does not own
    // it. The component's own Probe() loads files separately, as shown with mpeg4.avi.
    EXPECT_FALSE(inputProbe.OwnsContext());
    EXPECT_EQ(inputProbe.VideoStreamCount(), 1);
    EXPECT_EQ(inputProbe.AudioStreamCount(), 1);
    EXPECT_EQ(vcl.Tasks().Get(1)->Probe(0).FirstAudioStream(), 0);
    ASSERT_TRUE(vcl.Probe().LoadFile(Fixture("mpeg4.avi"))) << vcl.Probe().LastErrorText();
    EXPECT_EQ(vcl.Probe().VideoStreamCount(), 1);

    // The engine's own open error, and nothing added.
    TCustomFFmpeg job(1);
    job.Reset();
    ASSERT_FALSE(job.OpenInput(Fixture("missing.mp4")));
    EXPECT_EQ(vcl.AddTask(Fixture("missing.mp4")), -1);
    EXPECT_EQ(vcl.LastErrorText(), job.LastError());
    EXPECT_FALSE(vcl.LastErrorText().empty());

    // Input lines are options of the input: a codec line forces the decoder.
    options.FileName.clear();
    options.ExtOptions = "Acodec=no_such_decoder";
    EXPECT_EQ(vcl.AddTask(Fixture("tags.mp3"), &options), -1);
    EXPECT_EQ(vcl.LastErrorText(), "Unknown decoder 'no_such_decoder'");
    options.ExtOptions = "Acodec=mp3float";
    // The failed add left two tasks, so a valid decoder name yields index 2.
    EXPECT_EQ(vcl.AddTask(Fixture("tags.mp3"), &options), 2);

    // Option failures end AddTask with the engine's message.
    options.ExtOptions = "ss=later";
    EXPECT_EQ(vcl.AddTask(Fixture("tags.mp3"), &options), -1);
    EXPECT_EQ(vcl.LastErrorText(), "Invalid duration specification for ss: later");
    // Failed adds leave no task behind: three successes, three tasks.
    EXPECT_EQ(vcl.TaskCount(), 3);

    vcl.ClearTasks();
    EXPECT_EQ(vcl.TaskCount(), 0);
    // ClearTasks also empties LastErrorText.
    EXPECT_EQ(vcl.LastErrorText(), "");
}

TEST(FFmpegVCLConfig, SetOutputFileLimitsIndexesAndFailures)
{
    ScratchDir dir;
    TestVCL vcl;
    ASSERT_EQ(vcl.AddTask(Fixture("tags.mp3")), 0);
    TOutputOptions options = CopyOptions();
    ASSERT_TRUE(vcl.SetOutputFile(0, dir / "first.mkv", &options)) << vcl.LastErrorText();
    EXPECT_EQ(options.FileName, dir / "first.mkv");
    // One output was set above, and these 19 fill the limit of 20. The next call is refused, with
    // the limit named in the message.
    for (int n = 1; n < 20; ++n)
        ASSERT_TRUE(vcl.SetOutputFile(0, dir / ("out" + std::to_string(n) + ".mkv"))) << n << vcl.LastErrorText();
    EXPECT_FALSE(vcl.SetOutputFile(0, dir / "out20.mkv", &options));
    EXPECT_EQ(vcl.LastErrorText(), "max output files 20 reached");

    // An out-of-range index throws, and the message carries the index. This holds for a negative
    // index too.
    EXPECT_EQ(ErrorOf([&] { vcl.SetOutputFile(1, dir / "x.mkv"); }), "List index out of bounds (1)");
    EXPECT_EQ(ErrorOf([&] { vcl.RemoveTask(-1); }), "List index out of bounds (-1)");

    // Each on a task of its own: options applied before a failure stay with the task.
    const struct {
        const char* ext;
        const char* audioCodec;
        const char* message;
    } failures[] = {
        {"t=x", "copy", "Invalid duration specification for t: x"},
        {"Acodec=no_such_encoder", "", "new_audio_stream fail: Unknown encoder 'no_such_encoder'"},
        {"acodec=no_such_encoder<CRLF>newaudio=", "copy", "Unknown encoder 'no_such_encoder'"},
    };
    // Task 0 already holds 20 outputs, so each failure case adds a fresh task. This way the limit
    // and earlier outputs cannot mask the message under test.
    for (const auto& f : failures) {
        SCOPED_TRACE(f.ext);
        const int task = vcl.AddTask(Fixture("tags.mp3"));
        TOutputOptions bad = CopyOptions(f.ext);
        bad.AudioCodec = f.audioCodec;
        EXPECT_FALSE(vcl.SetOutputFile(task, dir / "bad.mkv", &bad));
        EXPECT_EQ(vcl.LastErrorText(), f.message);
    }
}

TEST(FFmpegVCLConfig, SetOutputFileRefusesTheTasksOwnSource)
{
    ScratchDir dir;
    const std::string source = dir / "clip.mp4";
    std::filesystem::copy_file(Fixture("small.mp4"), source);
    std::filesystem::create_symlink(source, dir.Path() / "link.mp4");
    const std::string checksum = RunCommand("md5sum < " + ShellQuote(source));
    TestVCL vcl;
    ASSERT_EQ(vcl.AddTask(source), 0);
    // The same file is given three ways: as written, through "./", and through a symlink. Each is
    // refused. The message quotes the spelling as passed and the source as it was added.
    for (const std::string& spelling : {source, dir / "./clip.mp4", dir / "link.mp4"}) {
        TOutputOptions options = CopyOptions();
        EXPECT_FALSE(vcl.SetOutputFile(0, spelling, &options)) << spelling;
        EXPECT_EQ(vcl.LastErrorText(), "Output file '" + spelling + "' is the same file as input '" + source +
                                           "': choose another output name");
    }
    TOutputOptions options = CopyOptions();
    // A distinct name is accepted and the run completes. The source checksum is unchanged, and the
    // output lasts about the 5 s expected of the fixture.
    ASSERT_TRUE(vcl.SetOutputFile(0, dir / "clip.mkv", &options)) << vcl.LastErrorText();
    RunAll(vcl);
    EXPECT_EQ(RunCommand("md5sum < " + ShellQuote(source)), checksum);
    EXPECT_NEAR(Probe(dir / "clip.mkv").duration, 5.0, 0.1);
}

TEST(FFmpegVCLConfig, OutputLinesReachRealJobs)
{
    const struct {
        const char* fixture;
        const char* codecs;  // AudioCodec and VideoCodec of the record
        const char* ext;
        std::vector<std::string> streams;
    } cases[] = {
        // Codec lines of an output set its defaults, whatever the case of their names.
        {"small.mp4", "", "Acodec=copy<CRLF>VCODEC=copy", {"video:h264", "audio:aac"}},
        // Each added audio stream takes the next codec line; the output's own stream the first.
        {"small.mp4", "", "vcodec=copy<CRLF>acodec=mp2<CRLF>newaudio=<CRLF>acodec=aac<CRLF>newaudio=",
         {"video:h264", "audio:mp2", "audio:mp2", "audio:aac"}},
        {"mpeg2.mpg", "copy", "acodec=copy<CRLF>newaudio=<CRLF>acodec=copy<CRLF>newaudio=",
         {"video:mpeg2video", "audio:mp2", "audio:mp2", "audio:mp2"}},
        // A video codec line does not override the record; it only serves a later "newvideo".
        {"small.mp4", "copy", "vcodec=no_such_encoder", {"video:h264", "audio:aac"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        ScratchDir dir;
        TestVCL vcl;
        TOutputOptions options = CopyOptions(c.ext);
        // The same value goes to both codec fields, so the ExtOptions lines decide the rest.
        options.AudioCodec = options.VideoCodec = c.codecs;
        vcl.AddCopyTask(dir, c.fixture, options);
        RunAll(vcl);
        // The comparison keeps probe order, so stream order matters as well as the codecs.
        EXPECT_EQ(StreamTypes(dir / "out0.mkv"), c.streams);
    }
}

TEST(FFmpegVCLConfig, VfiltersLineFiltersLikeVf)
{
    ScratchDir dir;
    TestVCL vcl;
    // There are three tasks: unfiltered, "vf=hflip" and "vfilters=hflip". Video is encoded to
    // mpeg4, not copied, so that a filter can take effect. Audio is off and the length is 1 s to
    // keep the run short.
    const char* lines[] = {"", "vf=hflip", "vfilters=hflip"};
    for (const char* line : lines) {
        TOutputOptions options = CopyOptions(line);
        options.VideoCodec = "mpeg4";
        options.AudioDisable = true;
        options.RecordingTime = 1000000;
        vcl.AddCopyTask(dir, "small.mp4", options);
    }
    RunAll(vcl);
    std::vector<std::string> pictures;
    for (int i = 0; i < 3; ++i)
        pictures.push_back(RunCommand("ffmpeg -nostdin -v error -i " +
                                      ShellQuote(dir / ("out" + std::to_string(i) + ".mkv")) + " -f framemd5 -"));
    // Without this check, two empty outputs would compare equal and pass the next test.
    EXPECT_FALSE(pictures[1].empty());
    EXPECT_EQ(pictures[2], pictures[1]);
    // The filtered pictures must match each other and differ from the unfiltered ones. This shows
    // that the vfilters line applied the same filter as vf.
    EXPECT_NE(pictures[1], pictures[0]);
}

TEST(FFmpegVCLConfig, RemoveTaskMovesTheLaterTasksDown)
{
    TestVCL vcl;
    for (const char* fixture : {"small.mp4", "tags.mp3", "mpeg4.avi"})
        vcl.AddTask(Fixture(fixture));
    // Removing index 1 shifts mpeg4.avi from index 2 down to index 1.
    vcl.RemoveTask(1);
    ASSERT_EQ(vcl.TaskCount(), 2);
    EXPECT_EQ(std::string(vcl.InputFormatContext(1, 0)->url), Fixture("mpeg4.avi"));
}

TEST(FFmpegVCLConfig, PreviewPropertiesSetTheFlagsOfEveryTask)
{
    TestVCL vcl;
    vcl.AddTask(Fixture("small.mp4"));
    // Turning the preview on updates task 0, which already exists, and also reaches task 1, added
    // afterwards.
    vcl.SetPreview(true);
    vcl.AddTask(Fixture("small.mp4"));
    EXPECT_EQ(vcl.Tasks().Get(0)->PreviewFlags(), kPreviewWindowFlag);
    EXPECT_EQ(vcl.Tasks().Get(1)->PreviewFlags(), kPreviewWindowFlag);
    // The bitmap flag replaces the window flag. Turning the preview off afterwards still leaves
    // the bitmap flag on all three tasks.
    vcl.SetPreviewBitmap(true);
    vcl.AddTask(Fixture("small.mp4"));
    vcl.SetPreview(false);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vcl.Tasks().Get(i)->PreviewFlags(), kPreviewBitmapFlag) << i;
}

TEST(FFmpegVCLConfig, OperationsAreRefusedFromStartUntilClearTasks)
{
    ScratchDir dir;
    TestVCL vcl;
    // The 5 s native-rate copy keeps the task running while the refusals are checked.
    // Notifications come from the worker, not through the main thread.
    vcl.AddCopyTask(dir, "small.mp4", SlowCopyOptions(5));
    Recorder recorder(vcl);
    vcl.SetTriggerEventInMainThread(false);
    vcl.StartTask(1);
    EXPECT_EQ(ErrorOf([&] { vcl.ClearTasks(); }), "Cannot ClearTasks while working.");
    EXPECT_EQ(ErrorOf([&] { vcl.RemoveTask(0); }), "Cannot RemoveTask while working.");
    EXPECT_EQ(vcl.TaskCount(), 1);
    // The run is stopped, and the test waits for the final notification before checking the state
    // after the run.
    vcl.Stop(true);
    ASSERT_TRUE(recorder.WaitFinal());

    // After the run has ended, until ClearTasks.
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"Cannot AddTask while working.", [&] { vcl.AddTask(Fixture("small.mp4")); }},
        {"Cannot SetOutputFile while working.", [&] { vcl.SetOutputFile(0, dir / "again.mkv"); }},
        {"Cannot RemoveTask while working.", [&] { vcl.RemoveTask(0); }},
        {"Cannot StartTask while working.", [&] { vcl.StartTask(1); }},
    };
    for (const auto& [message, operation] : refused) {
        EXPECT_EQ(ErrorOf(operation), message);
        EXPECT_EQ(vcl.TaskCount(), 1);
    }
    // ClearTasks ends the working state, so a new task starts again at index 0.
    vcl.ClearTasks();
    EXPECT_FALSE(vcl.Working());
    EXPECT_EQ(vcl.AddTask(Fixture("small.mp4")), 0);
}
