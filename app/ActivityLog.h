// TActivityLog: the main window's log of adding and of the libraries' messages, and the read-only
// window that shows it.
#pragma once

#include <QDialog>
#include <QObject>
#include <QStringList>

class QPlainTextEdit;

namespace vantrel {

class TActivityLog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void Append(const QString& line);
    const QStringList& Lines() const { return m_lines; }

signals:
    void LineAppended(const QString& line);

private:
    QStringList m_lines;
};

// Shows the log as it grows; nothing in it can be edited.
class TActivityLogWindow : public QDialog {
    Q_OBJECT
public:
    TActivityLogWindow(const TActivityLog& log, QWidget* parent = nullptr);

    QPlainTextEdit* Text() const { return m_text; }

private:
    QPlainTextEdit* m_text;
};

}  // namespace vantrel
