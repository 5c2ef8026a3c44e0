#pragma once

#include <QString>

namespace yz {

// Every path the program uses comes from here. The data folder is the
// subfolder 砚舟 of the run directory (the program's own folder; a
// QTemporaryDir in tests).
class DataDir {
public:
    explicit DataDir(const QString& runDir);

    QString runDir() const { return m_runDir; }
    QString root() const;              // 砚舟
    QString books() const;             // 砚舟/书籍
    QString backups() const;           // 砚舟/备份
    QString skins() const;             // 砚舟/底图包
    QString skinSources() const;       // 砚舟/底图包地址.ini
    QString tallyFile() const;         // 砚舟/字配.ini
    QString cloudAccountFile() const;  // 砚舟/配置0.ini
    QString localAccountFile() const;  // 砚舟/配置1.ini
    QString localPasswordFile() const; // 砚舟/配置2.ini
    QString helpFile() const;          // 砚舟/帮助文件.txt
    QString ftpServerProgram() const;  // 砚舟/FTP本地服务器.exe
    QString booksArchive() const;      // 砚舟/shuji.zip
    QString downloadedArchive() const; // 砚舟/书籍.zip
    QString writingHistory() const;    // 砚舟/写作记录.txt
    QString sittingHistory() const; // 砚舟/小黑屋记录.txt: the 小黑屋 sittings, beside the history
    QString sensitiveWords() const; // 砚舟/敏感词.txt
    QString drafts() const;         // 砚舟/草稿: text of no chapter and no file
    QString recycleBin() const;     // 砚舟/回收站: deletions the system trash cannot take
    QString typingJournal() const;  // 砚舟/即时记录.yzj: the last second of typing
    QString lastDocumentFile() const; // 砚舟/设置/上次文档.ini: what to open at the next start
    QString replaceRecord() const; // 砚舟/设置/全书替换记录.json: how to take the last replace back

    // A path inside the data folder; `relative` uses '/' and has no leading separator.
    QString inData(const QString& relative) const;

    // Joins parts with the separator exactly as given: an empty part still adds
    // its separator, so an empty book name gives a path that ends in '/'.
    static QString join(const QString& base, const QString& part);

    // True for an existing file or folder. A path that ends in a separator
    // never counts as existing.
    static bool exists(const QString& path);

private:
    QString m_runDir;
};

} // namespace yz
