/*
 * Keeps the log lines in memory and signals each new one; the window copies the existing lines
 * once and then follows that signal.
 */
#include "app/ActivityLog.h"
#include "ui/UiText.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vantrel {

void TActivityLog::Append(const QString& line)
{
    m_lines.append(line);
    emit LineAppended(line);
}

TActivityLogWindow::TActivityLogWindow(const TActivityLog& log, QWidget* parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this))
{
    setWindowTitle(UiText("活动日志"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lines already logged appear at once, joined by newlines; later ones arrive through the
    // connection below.
    m_text->setPlainText(log.Lines().join(QLatin1Char('\n')));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    resize(640, 360);
    // Because the text edit is the connection's context, the connection ends when the text edit is
    // destroyed.
    connect(&log, &TActivityLog::LineAppended, m_text, &QPlainTextEdit::appendPlainText);
}

}  // namespace vantrel
