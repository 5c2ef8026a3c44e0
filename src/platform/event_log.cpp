/*
 * Writes each message as a timestamped line to a size-limited file and, when echo is on, to
 * standard error. install() points Qt's process-wide message handler at one EventLog through a
 * file-scope pointer, and the destructor puts the earlier handler back. The file is opened lazily:
 * under the mutex, write() calls rotateIfFull() before each line, which opens the file, or shifts
 * the numbered files and reopens, as the size requires.
 */
#include "event_log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <cstdio>

namespace yz {

namespace {

// Qt's message handler is one function for the whole process; it reaches
// the log that installed itself.
EventLog* g_installed = nullptr;
QtMessageHandler g_previous = nullptr;

// Messages logged without a category arrive with a null category name and are recorded as
// "default".
void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_installed)
        g_installed->write(type, QString::fromLatin1(context.category ? context.category : "default"), text);
}

const char* levelName(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return "调试";
    case QtInfoMsg:
        return "信息";
    case QtWarningMsg:
        return "警告";
    case QtCriticalMsg:
        return "错误";
    case QtFatalMsg:
        return "致命";
    }
    return "信息";
}

} // namespace

// keep is raised to at least 1 so numbered(m_keep - 1) never gets a negative index; the file
// itself is not opened here.
EventLog::EventLog(const QString& folder, qint64 maxBytes, int keep)
    : m_folder(folder), m_maxBytes(maxBytes), m_keep(std::max(1, keep)) {
    QDir().mkpath(folder);
    m_file.setFileName(filePath());
}

EventLog::~EventLog() {
    if (m_installed) {
        qInstallMessageHandler(g_previous);
        g_installed = nullptr;
    }
}

QString EventLog::filePath() const {
    return numbered(0);
}

QString EventLog::numbered(int index) const {
    return m_folder +
           (index == 0 ? QStringLiteral("/运行日志.txt") : QStringLiteral("/运行日志.%1.txt").arg(index));
}

void EventLog::install() {
    g_installed = this;
    m_installed = true;
    g_previous = qInstallMessageHandler(handle);
}

void EventLog::rotateIfFull() {
    if (m_file.isOpen() && m_file.size() < m_maxBytes)
        return;
    if (!m_file.isOpen() && QFileInfo(filePath()).size() < m_maxBytes) {
        m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        return;
    }
    // With keep = 3: .2 is removed, .1 becomes .2, the live file becomes .1, and a fresh live file
    // is opened; working from the oldest down means each rename's target is already free.
    m_file.close();
    QFile::remove(numbered(m_keep - 1));
    for (int i = m_keep - 2; i >= 0; --i)
        QFile::rename(numbered(i), numbered(i + 1));
    m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void EventLog::write(QtMsgType type, const QString& category, const QString& text) {
    if (type == QtDebugMsg && !m_echo)
        return;
    const QString line =
        QStringLiteral("%1 [%2] %3: %4\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                 QString::fromUtf8(levelName(type)), category, text);
    const QByteArray bytes = line.toUtf8();
    QMutexLocker lock(&m_mutex);
    if (m_echo) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    }
    // A log line that cannot be written is dropped: the log must never
    // disturb the writing it records.
    rotateIfFull();
    if (m_file.isOpen()) {
        m_file.write(bytes);
        m_file.flush();
    }
}

} // namespace yz
