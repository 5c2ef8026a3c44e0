#pragma once

#include <QFile>
#include <QMutex>
#include <QString>

namespace yz {

// The program's log: one line per event with its time, appended to a file
// in the data folder and, with --verbose, to standard error. The file is
// kept small: past `maxBytes` it becomes 运行日志.1.txt (the older ones move
// up, the oldest goes), so the log never holds more than a few megabytes.
// While an EventLog is installed, every message of the program and of Qt
// goes through it; debug messages only with --verbose.
class EventLog {
public:
    EventLog(const QString& folder, qint64 maxBytes = 1024 * 1024, int keep = 3);
    ~EventLog();

    void setEcho(bool toStandardError) { m_echo = toStandardError; }
    void write(QtMsgType type, const QString& category, const QString& text);
    QString filePath() const;

    // Routes Qt's messages here until this log is destroyed.
    void install();

private:
    void rotateIfFull();
    QString numbered(int index) const;

    QString m_folder;
    qint64 m_maxBytes;
    int m_keep;
    bool m_echo = false;
    bool m_installed = false;
    QFile m_file;
    QMutex m_mutex; // messages come from worker threads too
};

} // namespace yz
