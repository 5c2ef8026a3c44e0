#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace yz {

// Hands an address or a file to the system's default handler (browser,
// messenger, text viewer). Tests install a RecordingLauncher so nothing is
// ever started from a test.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool openUrl(const QUrl& url);
    // Opens an existing file with its associated program; false when the file
    // is missing or nothing could open it.
    virtual bool openFile(const QString& path);
};

class RecordingLauncher : public Launcher {
public:
    bool openUrl(const QUrl& url) override {
        m_urls.append(url);
        return !m_nothingOpens;
    }
    bool openFile(const QString& path) override;
    const QList<QUrl>& urls() const { return m_urls; }
    const QStringList& files() const { return m_files; }
    // As a machine where no program opens anything: every call is still
    // recorded, and reports failure.
    void setNothingOpens(bool nothingOpens) { m_nothingOpens = nothingOpens; }

private:
    QList<QUrl> m_urls;
    QStringList m_files;
    bool m_nothingOpens = false;
};

} // namespace yz
