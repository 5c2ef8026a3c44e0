/*
 * Writes the editor's document into the journal through a JournalWriter, paced by a single-shot
 * timer that edits start but do not restart. write skips a document that is not modified; follow
 * writes at once so the journal names the document's new owner. discard stops all writing for good
 * and deletes the file.
 */
#include "typing_journal.h"

#include "journal_file.h"

#include "editor/document_editor.h"
#include "platform/log_categories.h"

#include <QFile>
#include <QTimer>

namespace yz::chapter {

TypingJournal::TypingJournal(const QString& path, editor::DocumentEditor* editor, Owner whose,
                             QObject* parent)
    : QObject(parent), m_path(path), m_writer(path), m_editor(editor), m_whose(std::move(whose)),
      m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TypingJournal::write);
    if (m_editor)
        connect(m_editor, &editor::DocumentEditor::edited, this, &TypingJournal::edited);
}

void TypingJournal::setIntervalMs(int ms) {
    m_timer->setInterval(ms);
}

void TypingJournal::edited() {
    // Not restarted by every key: a steady typist still gets a write each second.
    if (!m_stopped && !m_timer->isActive())
        m_timer->start();
}

void TypingJournal::flush() {
    if (m_timer->isActive()) {
        m_timer->stop();
        // flush writes only when a timed write was pending, and write still skips a document that
        // is not modified.
        write();
    }
}

void TypingJournal::follow() {
    // follow acts only when this writer already has its own log on disk; with no log there is no
    // entry naming the old file.
    if (m_stopped || !m_editor || !m_writer.hasLog())
        return;
    m_timer->stop();
    writeEntry();
}

void TypingJournal::write() {
    if (m_stopped || !m_editor || !m_editor->isModified())
        return;
    writeEntry();
}

void TypingJournal::writeEntry() {
    JournalEntry entry;
    // The owner callback fills in target and name at the moment of writing, so a rename shows up
    // in the next entry.
    m_whose(&entry.target, &entry.name);
    QString error;
    entry.documentBytes = m_editor->fileBytes(&error);
    // An empty result is taken as a failure, with the error giving the reason, and nothing is
    // written.
    if (entry.documentBytes.isEmpty()) {
        qCWarning(lcSave).noquote() << "即时记录没有写入：" << error;
        return;
    }
    if (!m_writer.write(entry, &error))
        qCWarning(lcSave).noquote() << "即时记录没有写入：" << m_path << error;
}

void TypingJournal::discard() {
    // m_stopped is never cleared, so no later timeout, flush or follow writes again; forget drops
    // the writer's record of the removed file.
    m_stopped = true;
    m_timer->stop();
    QFile::remove(m_path);
    m_writer.forget();
}

} // namespace yz::chapter
