// The page's colour, paper and pictures as the author sets them from the
// menus, checked on the rendered page and after a round trip through a file.
#include "../support/command_paths.h"
#include "../support/picture_files.h"
#include "app_fixture.h"

#include "appearance/appearance_commands.h"
#include "appearance/background_colours.h"
#include "appearance/built_in_skins.h"
#include "appearance/skin_pack.h"
#include "appearance/skin_pack_installer.h"
#include "editor/editor_document.h"
#include "editor/page/page_renderer.h"
#include "editor/page_facet.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

using yz::appearance::BackgroundColours;
using yz::appearance::SkinPack;

namespace {

// All pixel checks in this file read the editor's current document through this one rendering
// path.
QImage renderFirstPage(yz::editor::DocumentEditor* editor) {
    return yz::editor::PageRenderer(editor->document()).image(1, 100, false);
}

// A small noisy picture whose period is easy to find on the page.
QImage patternPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed makes every call return the same image, so a second call can serve as the
    // expected pattern. OR-ing in 0xFF000000 makes each pixel opaque, so exact comparisons hold.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Succeeds only on a complete write; empty bytes count as written, which the empty-file cases
    // rely on.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray png(const QImage& image) {
    // Encodes into memory, so a skin file can be written with writeFile.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestPageLooks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyColourGivesItsExactPixel_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QColor>("expected");
        const QList<std::pair<const char*, QColor>> table{
            {"白色", QColor(255, 255, 255)}, {"黑色", QColor(0, 0, 0)},     {"红色", QColor(255, 0, 0)},
            {"绿色", QColor(0, 255, 0)},     {"蓝色", QColor(0, 0, 255)},   {"青色", QColor(0, 224, 128)},
            {"灰色", QColor(128, 128, 128)}, {"紫色", QColor(144, 0, 255)},
        };
        // Each row is named by its menu item, so a failure names the colour.
        for (const auto& [item, colour] : table)
            QTest::newRow(item) << QString::fromUtf8(item) << colour;
    }
    void everyColourGivesItsExactPixel() {
        QFETCH(QString, item);
        QFETCH(QColor, expected);
        AppFixture fx;
        fx.action(yz::test::commandAt(QStringLiteral("管理(&W)/页面背景管理/背景颜色/") + item))->trigger();
        const QImage page = renderFirstPage(fx.editor());
        // A pixel near each of two opposite corners, which lie in the page margins, shows the
        // colour over the whole page and not just one spot.
        QCOMPARE(QColor(page.pixel(3, 3)), expected);
        QCOMPARE(QColor(page.pixel(page.width() - 4, page.height() - 4)), expected);
    }

    void paperTypeIsA184By266PortraitPage() {
        AppFixture fx;
        QAction* item = fx.action(yz::app::Command::PaperType);
        // Triggered twice and still 184 by 266 mm portrait, which looksComeBackWithTheFile also
        // expects after a single trigger.
        item->trigger();
        item->trigger();
        yz::editor::PageFacet* page = fx.editor()->pageFacet();
        // Sizes are in hundredths of a millimetre: 18400 by 26600 is 184 by 266 mm.
        QCOMPARE(page->pageSizeHundredthsMm(), QSize(18400, 26600));
        QVERIFY(!fx.editor()->document().page().landscape);
    }

    // Colour after skin removes the picture; skin after colour covers the
    // page with the picture, tiled from the page's corner.
    void skinsAndColoursReplaceEachOther() {
        AppFixture fx;
        const yz::DataDir& dir = fx.app->dataDir();
        QDir().mkpath(dir.skins());
        // 37 by 23 are coprime with the points below, so a misplaced tile origin shows up.
        const QImage pattern = patternPicture(37, 23);
        // Slot 3 is the file that SkinParchment reads below.
        QVERIFY(writeFile(SkinPack::filePath(dir, 3), png(pattern)));

        fx.action(yz::app::Command::ColourBlue)->trigger();
        fx.action(yz::app::Command::SkinParchment)->trigger();
        yz::editor::PageFacet* page = fx.editor()->pageFacet();
        QVERIFY(page->hasBackgroundPicture());
        QCOMPARE(fx.editor()->document().page().backgroundPictureMode, 1);
        const QImage tiled = renderFirstPage(fx.editor());
        // Inside the top margin, where no text is drawn.
        for (const QPoint& at :
             {QPoint(0, 0), QPoint(5, 3), QPoint(36, 22), QPoint(100, 40), QPoint(400, 10)})
            QCOMPARE(tiled.pixel(at), pattern.pixel(at.x() % 37, at.y() % 23));
        // The right edge checks that the last, partial tile is still cut from the same pattern.
        QCOMPARE(tiled.pixel(tiled.width() - 1, 5), pattern.pixel((tiled.width() - 1) % 37, 5));
        // The colour is still set underneath.
        QCOMPARE(page->backgroundColor(), QColor(0, 0, 255));

        fx.action(yz::app::Command::ColourRed)->trigger();
        // Choosing a colour after a skin drops the picture, and the colour shows again at the same
        // margin pixel.
        QVERIFY(!page->hasBackgroundPicture());
        QCOMPARE(QColor(renderFirstPage(fx.editor()).pixel(5, 3)), QColor(255, 0, 0));
    }

    // A skin whose file is missing (no download yet), empty or no picture
    // shows the program's own picture of that skin.
    void unusableSkinFileShowsTheBuiltInPicture() {
        AppFixture fx;
        const yz::DataDir& dir = fx.app->dataDir();
        yz::editor::PageFacet* page = fx.editor()->pageFacet();
        const QImage builtIn = QImage::fromData(yz::appearance::BuiltInSkins::jpeg(0));
        QVERIFY(!builtIn.isNull());
        const yz::app::Command item = yz::test::commandAt(QStringLiteral("管理(&W)/更换底图皮肤/灰蓝色"));
        const QList<std::optional<QByteArray>> files{std::nullopt, QByteArray(),
                                                     QByteArray("<html>not a picture</html>")};
        for (const std::optional<QByteArray>& file : files) {
            // Each round starts from a plain colour, so the next skin choice must add the picture
            // again.
            fx.action(yz::app::Command::ColourGreen)->trigger();
            QVERIFY(!page->hasBackgroundPicture());
            if (file) {
                QDir().mkpath(dir.skins());
                // Case one writes nothing, so the file is missing; case two leaves an empty file;
                // case three leaves text that is no picture.
                QVERIFY(writeFile(SkinPack::filePath(dir, 0), *file));
            }
            fx.action(item)->trigger();
            QVERIFY(page->hasBackgroundPicture());
            // Both sides are converted to RGB32, so the comparison does not depend on the image
            // format the skin was decoded into.
            QCOMPARE(fx.editor()->document().backgroundImage().convertToFormat(QImage::Format_RGB32),
                     builtIn.convertToFormat(QImage::Format_RGB32));
            QCOMPARE(renderFirstPage(fx.editor()).pixel(5, 3), builtIn.pixel(5, 3));
        }
        // The file on disk is never touched by choosing a skin.
        QCOMPARE(QFileInfo(SkinPack::filePath(dir, 0)).size(), qint64(26));
    }

    // After an offline download every skin item shows the program's own
    // picture.
    void builtInSkinsServeEveryItem() {
        AppFixture fx;
        const auto report = yz::appearance::SkinPackInstaller::install(fx.app->dataDir(), {});
        // With no source given, all five skins install as built-in pictures.
        QCOMPARE(report.count(yz::appearance::SkinPackInstaller::Outcome::BuiltIn), 5);
        QList<QRgb> corners;
        for (const SkinPack::Skin& skin : SkinPack::skins()) {
            fx.action(yz::test::commandAt(QStringLiteral("管理(&W)/更换底图皮肤/") + skin.item))->trigger();
            QVERIFY2(fx.editor()->pageFacet()->hasBackgroundPicture(), qPrintable(skin.item));
            const QImage picture = fx.editor()->document().backgroundImage();
            QCOMPARE(picture.size(), QSize(300, 300));
            // (150, 20) lies in the top margin, so it shows the skin and no text.
            corners.append(renderFirstPage(fx.editor()).pixel(150, 20));
        }
        // Five different tones, the last one dark.
        QCOMPARE(QSet<QRgb>(corners.begin(), corners.end()).size(), 5);
        QVERIFY(qGray(corners.last()) < 100);
        QVERIFY(qGray(corners.at(2)) > 200);
    }

    // "背景图片...": the shared dialog with its title and filter; what the
    // author picks is tiled, what is no usable picture changes nothing.
    void pictureFromTheFileDialog() {
        AppFixture fx;
        QAction* item = fx.action(yz::app::Command::BackgroundPicture);
        // The first prompt is cancelled, which must leave the page without a picture.
        fx.prompter.queueFile(std::nullopt);
        item->trigger();
        QCOMPARE(fx.prompter.shown().size(), 1);
        const yz::FileDialogRequest& asked = fx.prompter.shown().constLast().file;
        QCOMPARE(asked.title, QStringLiteral("打开"));
        QCOMPARE(asked.kind, yz::FileDialogRequest::Kind::Open);
        QVERIFY(asked.filter.startsWith(QStringLiteral("管家文件(*.BMP)|")));
        // The program's filter text is converted to Qt's form, which must offer both bmp and png.
        const QString qtFilter = yz::qtFileFilter(asked.filter);
        QVERIFY(qtFilter.contains(QStringLiteral("*.bmp")) && qtFilter.contains(QStringLiteral("*.png")));
        QVERIFY(!fx.editor()->pageFacet()->hasBackgroundPicture());

        const QString bad[] = {fx.file(QStringLiteral("empty.bmp")), fx.file(QStringLiteral("text.bmp")),
                               fx.file(QStringLiteral("huge.bmp")), fx.file(QStringLiteral("missing.bmp")),
                               fx.run.path()};
        QVERIFY(writeFile(bad[0], {}));
        QVERIFY(writeFile(bad[1], "BM but no picture"));
        // A BMP header claiming a huge picture must be refused as well.
        QVERIFY(writeFile(bad[2], yz::test::hugeBmpHeader()));
        for (const QString& path : bad) {
            fx.prompter.queueFile(path);
            item->trigger();
            QVERIFY2(!fx.editor()->pageFacet()->hasBackgroundPicture(), qPrintable(path));
        }

        // A lower-case .bmp name checks that the extension is matched without regard to case.
        const QString lowerCase = fx.file(QStringLiteral("纸.bmp"));
        QVERIFY(patternPicture(20, 20).save(lowerCase, "BMP"));
        fx.prompter.queueFile(lowerCase);
        item->trigger();
        QVERIFY(fx.editor()->pageFacet()->hasBackgroundPicture());
        // The 20-pixel tile repeats, so page pixel (21, 1) equals pattern pixel (21 % 20, 1) = (1,
        // 1).
        QCOMPARE(renderFirstPage(fx.editor()).pixel(21, 1), patternPicture(20, 20).pixel(1, 1));
    }

    // Colour, picture and paper travel with the document's file.
    void looksComeBackWithTheFile() {
        AppFixture fx;
        const QString picture = fx.file(QStringLiteral("p.png"));
        QVERIFY(writeFile(picture, png(patternPicture(37, 23))));
        fx.action(yz::app::Command::ColourCyan)->trigger();
        fx.action(yz::app::Command::PaperType)->trigger();
        QVERIFY(fx.app->appearance()->setBackgroundPicture(picture));
        const QString saved = fx.file(QStringLiteral("looks.ewd"));
        QVERIFY(fx.editor()->writeCopy(saved));

        // A second editor with its own prompter reads the file, so nothing carries over in memory
        // from the first.
        yz::ScriptedPrompter prompter;
        yz::editor::DocumentEditor reader(&prompter);
        QVERIFY(reader.openDocument(saved, QString(), false, false));
        // Cyan is (0, 224, 128), the same value as in the colour table.
        QCOMPARE(reader.pageFacet()->backgroundColor(), QColor(0, 224, 128));
        QCOMPARE(reader.pageFacet()->pageSizeHundredthsMm(), QSize(18400, 26600));
        QVERIFY(reader.pageFacet()->hasBackgroundPicture());
        QCOMPARE(reader.document().page().backgroundPictureMode, 1);
        // Whole renderings are compared, so picture placement and tiling must also survive the
        // round trip.
        QCOMPARE(renderFirstPage(&reader), renderFirstPage(fx.editor()));
    }
};

QTEST_MAIN(TestPageLooks)
#include "test_page_looks.moc"
