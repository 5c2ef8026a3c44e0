/*
 * Builds one-sheet .ewd files and places them with a chosen modification time. The recovery code
 * lists and orders copies by modification time, so each fixture is backdated after it is written.
 * at fixes every time to one day, so file names and sort order are predictable.
 */
#pragma once

#include "editor/ewd/ewd_codec.h"
#include "platform/atomic_file.h"
#include "platform/data_dir.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Small .ewd files for the recovery tests: one plain sheet holding `text`,
// written with a chosen modification time.
namespace recovery_fixture {

inline QByteArray ewd(const QString& text, const QString& password = QString()) {
    yz::editor::EwdContent content;
    content.sheets = {yz::editor::EwdSheet{QStringLiteral("统计字数：0"), text, true}};
    return yz::editor::EwdCodec::write(content, password);
}

inline void setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    // A QVERIFY failure returns only from this helper; the calling test goes on unless it checks
    // QTest::currentTestFailed.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

inline QString put(const QString& folder, const QString& name, const QByteArray& bytes,
                   const QDateTime& when) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    // QVERIFY cannot be used in a function returning QString, so a failed write aborts the run
    // instead.
    if (!yz::AtomicFile::write(path, bytes))
        qFatal("cannot write the fixture %s", qPrintable(path));
    setModified(path, when);
    return path;
}

inline QByteArray bytesOf(const QString& path) {
    QByteArray bytes;
    // The read's result is not checked; a comparison against the expected bytes is what catches a
    // missing or short file.
    yz::AtomicFile::read(path, &bytes);
    return bytes;
}

inline QDateTime at(int h, int m, int s = 0) {
    return QDateTime(QDate(2019, 5, 1), QTime(h, m, s));
}

} // namespace recovery_fixture
