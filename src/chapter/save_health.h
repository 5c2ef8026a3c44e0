#pragma once

#include <QList>
#include <QString>

namespace yz::chapter {

// What is failing to be saved right now, for a status field that stays in
// view while the trouble lasts: every kind of copy whose last attempt failed,
// with the reason in plain words, and a note on a chapter file that is being
// left alone on purpose. A kind drops out as soon as it is written again.
class SaveHealth {
public:
    // Records a failure of the kind named `label` (e.g. "章节文件"); true when
    // the kind was not failing before, so a new episode begins.
    bool failed(const QString& label, const QString& error);
    void succeeded(const QString& label);

    // A chapter file the save does not write, and why (empty: none).
    void setNotice(const QString& text) { m_notice = text; }

    // "保存失败：章节文件、自动备份 — 磁盘已满", then the notice; empty when
    // all is well.
    QString text() const;

    // A system error text in the author's words, where we know it.
    static QString plainReason(const QString& error);

private:
    struct Failure {
        QString label;
        QString reason;
    };
    QList<Failure> m_failures;
    QString m_notice;
};

} // namespace yz::chapter
