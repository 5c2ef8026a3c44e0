#pragma once

#include "editor/ewd/ewd_content.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <functional>

class QTextCursor;
class QTextDocument;

namespace yz::editor {

// The document behind the editor: its worksheets (one QTextDocument each),
// page settings, header and footer, floating objects, revisions, the
// password kept for the next save, the document path and the modified flag.
// It knows no widgets; the view and the facets drive it.
class EditHistory;

class EditorDocument : public QObject {
    Q_OBJECT
public:
    explicit EditorDocument(QObject* parent = nullptr);
    ~EditorDocument() override;

    // --- worksheets ------------------------------------------------------
    int sheetCount() const { return int(m_sheets.size()); }
    QString sheetName(int index) const;
    QStringList sheetNames() const;
    QTextDocument* sheet(int index) const;
    int currentIndex() const { return m_current; }
    QTextDocument* current() const { return m_sheets.at(m_current).text; }
    void setCurrentIndex(int index);
    int addSheet(const QString& name);
    int indexOfSheet(const QString& name) const;
    void renameSheet(int index, const QString& name);

    // --- page ------------------------------------------------------------
    const EwdPage& page() const { return m_page; }
    void setPage(const EwdPage& page);
    // The decoded background picture; null when there is none.
    const QImage& backgroundImage() const { return m_backgroundImage; }
    // The same picture ready for the screen, made once per picture rather
    // than on every repaint.
    const QPixmap& backgroundPixmap() const;
    // The colour for text that has none of its own: black, or white on a
    // dark page (colour, or the picture over it), so the words stay
    // readable. Only drawing uses it; the text keeps its formats.
    QColor plainTextColor() const;
    const EwdHeaderFooter& header() const { return m_header; }
    const EwdHeaderFooter& footer() const { return m_footer; }
    void setHeader(const EwdHeaderFooter& header);
    void setFooter(const EwdHeaderFooter& footer);

    // --- objects and revisions -------------------------------------------
    const QList<EwdObject>& objects() const { return m_objects; }
    void setObjects(const QList<EwdObject>& objects);
    // The revisions marked in every sheet's text, sheet by sheet.
    QList<EwdRevision> revisions() const;
    bool revisionMode() const { return m_revisionMode; }
    void setRevisionMode(bool on);
    // Who and when for the revisions recorded from now on.
    void setRevisionAuthor(const QString& author) { m_author = author; }
    QString revisionAuthor() const { return m_author; }
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    QDateTime now() const { return m_now(); }
    // Deletes what `range` selects; in revision mode the text stays, marked
    // as deleted. The cursor ends where the deletion began.
    void deleteText(QTextCursor& range);
    // Puts `replacement` in place of the selected text; in revision mode the
    // old text stays, marked deleted, and the new one follows it, marked
    // inserted. The cursor ends after the replacement.
    void replaceText(QTextCursor& selection, const QString& replacement);
    // In revision mode, marks text from..to of `text` as just inserted.
    void markInserted(QTextDocument* text, int from, int to);

    // --- file state --------------------------------------------------------
    // Kept in memory only, to encrypt the file at the next save.
    QString password() const { return m_password; }
    void setPassword(const QString& password);
    bool isModified() const { return m_modified; }
    void setModified(bool modified);
    QString path() const { return m_path; }
    void setPath(const QString& path);

    // Default font of new and loaded sheets.
    static QFont defaultFont();

    EwdContent toContent() const;
    // Replaces the whole document (sheets, page, objects ...). The password,
    // path and modified flag are the caller's to set.
    void load(const EwdContent& content);

    // The undo history of the current sheet.
    EditHistory& history() { return *m_history; }

    // Runs `change` without marking the document modified (layout and
    // loading touch the text documents without the author editing them).
    template <typename F> void quietly(F change) {
        ++m_quiet;
        change();
        --m_quiet;
    }

Q_SIGNALS:
    void sheetsChanged();
    void currentSheetChanged(int index);
    // Paper, margins, background, header or footer changed: repaint pages.
    void pageChanged();
    void objectsChanged();
    void revisionModeChanged(bool on);
    void modifiedChanged(bool modified);
    // Every change the author makes (each key, paste, object edit), whether
    // or not the document was modified before.
    void edited();
    void pathChanged(const QString& path);
    // Everything was replaced by load().
    void reloaded();

private:
    struct Sheet {
        QString name;
        QTextDocument* text;
    };
    // The last HTML of each sheet, kept until the sheet changes: the
    // working chapter saves the same text twice every few seconds.
    struct HtmlCache {
        QString html; // or the plain text, when plain
        bool plain = false;
        bool structured = false; // `html` holds the sheet's structure
        QList<EwdTableCell> cells;
        QList<EwdRevision> revisions; // marks are formats: a plain sheet has none
        bool valid = false;
    };

    const HtmlCache& cached(const Sheet& sheet) const;
    QTextDocument* newText();
    void applyPage();
    void changed();

    QList<Sheet> m_sheets;
    int m_current = 0;
    EwdPage m_page;
    QImage m_backgroundImage;
    mutable QPixmap m_backgroundPixmap;
    QColor m_pictureShade; // the picture's mean colour
    EwdHeaderFooter m_header;
    EwdHeaderFooter m_footer;
    QList<EwdObject> m_objects;
    bool m_revisionMode = false;
    QString m_author = QStringLiteral("作者");
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
    QString m_password;
    bool m_modified = false;
    QString m_path;
    int m_quiet = 0;
    EditHistory* m_history;
    mutable QHash<const QTextDocument*, HtmlCache> m_html;
};

} // namespace yz::editor
