// One whole status refresh of a 100,000-character chapter: catalog values,
// word count, tally, caption, sheet tab, header and footer, the chapter save
// and the automatic backup. Median over many runs.
#include "chapter/chapter_controller.h"

#include "chapter/word_counter.h"
#include "sample_chapter.h"

#include "catalog/catalog_cursor.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/ewd/ewd_codec.h"
#include "editor/ewd/ewd_content.h"
#include "editor/ewd/ewd_entry_cache.h"
#include "editor/sheet_facet.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/data_dir.h"
#include "platform/scripted_prompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One book, one volume, one chapter, the chapter selected.
class OneChapter : public yz::catalog::CatalogCursor {
public:
    bool isLoaded() const override { return true; }
    int currentItem() const override { return 2; }
    int depth(int index) const override { return index >= 0 && index < 3 ? index + 1 : 0; }
    QString itemText(int index) const override {
        static const QStringList texts{QStringLiteral("默认小说1"), QStringLiteral("默认卷1"),
                                       QStringLiteral("第1章")};
        return index >= 0 && index < 3 ? texts.at(index) : QString();
    }
    int parentIndex(int index) const override { return index > 0 && index < 3 ? index - 1 : -1; }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const yz::DataDir dir(tmp.path());
    QDir().mkpath(dir.books() + QStringLiteral("/默认小说1/默认卷1"));
    QDir().mkpath(dir.backups());

    yz::ScriptedPrompter prompter;
    yz::Clock clock;
    yz::editor::DocumentEditor editor(&prompter);
    editor.resize(1000, 800);
    OneChapter catalog;
    yz::chapter::ChapterController controller(dir, &editor, &prompter, &clock);
    controller.setCatalog(&catalog);
    int problems = 0;
    QObject::connect(&controller, &yz::chapter::ChapterController::saveStateChanged,
                     [&problems](const QString& state) { problems += state.isEmpty() ? 0 : 1; });

    // The chapter's length may be given as the first argument.
    const int characters = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int runs = characters > 200000 ? 11 : 21;
    editor.document().current()->setPlainText(SampleChapter::make(characters, QLatin1Char('\n')));
    controller.refresh(); // the first run lays out the pages once

    // The author types a character, so nothing written before can be reused whole.
    auto typeOne = [&editor] {
        QTextCursor typing(editor.document().current());
        typing.movePosition(QTextCursor::End);
        typing.insertText(QStringLiteral("字"));
    };

    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        typeOne();
        QElapsedTimer timer;
        timer.start();
        controller.refresh();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());

    // Where the time goes: the count (text, encoding, walk) and one save.
    std::vector<double> counts;
    std::vector<double> saves;
    const QString scratch = dir.backups() + QStringLiteral("/scratch.ewd");
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        yz::chapter::WordCounter::count(editor.sheetFacet()->currentSheetText());
        counts.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        editor.saveToPath(scratch);
        saves.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The parts of one save after a key: taking the content from the sheets,
    // encoding it and writing the file.
    std::vector<double> contents;
    std::vector<double> encodes;
    std::vector<double> writes;
    std::vector<double> cachedEncodes;
    yz::editor::EwdEntryCache cache;
    yz::editor::EwdCodec::write(editor.document().toContent(), QString(), &cache);
    QByteArray held; // the last bytes stay held, as the editor holds them
    for (int i = 0; i < runs; ++i) {
        typeOne();
        QElapsedTimer timer;
        timer.start();
        const yz::editor::EwdContent content = editor.document().toContent();
        contents.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const QByteArray bytes = yz::editor::EwdCodec::write(content);
        encodes.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        held = yz::editor::EwdCodec::write(content, QString(), &cache);
        cachedEncodes.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        yz::AtomicFile::write(scratch, bytes);
        writes.push_back(timer.nsecsElapsed() / 1e6);
    }
    for (auto* list : {&counts, &saves, &contents, &encodes, &writes, &cachedEncodes})
        std::sort(list->begin(), list->end());
    const QString chapterFile = dir.books() + QStringLiteral("/默认小说1/默认卷1/第1章.ewd");
    std::printf("chapter: %lld characters, counted %lld, chapter file %lld bytes, problems %d\n",
                qint64(characters), controller.chapterCount(), QFileInfo(chapterFile).size(), problems);
    std::printf("status refresh with both saves: median %.2f ms, min %.2f ms, max %.2f ms (aim: under 50 ms "
                "at 100,000 characters, under 30 ms at 1,000,000)\n",
                times[times.size() / 2], times.front(), times.back());
    std::printf("  of which: word count with its text %.2f ms, one save to path %.2f ms (median)\n",
                counts[counts.size() / 2], saves[saves.size() / 2]);
    std::printf(
        "  a save after a key: content %.2f ms, encoding without a cache %.2f ms, with the cache %.2f ms, "
        "atomic write %.2f ms\n",
        contents[contents.size() / 2], encodes[encodes.size() / 2], cachedEncodes[cachedEncodes.size() / 2],
        writes[writes.size() / 2]);
    return 0;
}
