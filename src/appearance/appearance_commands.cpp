/*
 * Carries out the page's appearance commands by passing colours, paper size, skin pictures and
 * zoom requests to the page facet and the editor. The skin download joins three parts. A
 * SkinPackDownload fetches on a worker thread and reports through signals. Each fetched picture
 * lands in the matching hidden PictureBox made in the constructor. Once the worker finishes, the
 * boxes' bytes go to SkinPackInstaller, whose report decides the status-bar notice. The boxes are
 * the only state kept between calls, and m_boxes follows SkinPack::skins() order, so index i names
 * the same skin in every list.
 */
#include "appearance_commands.h"

#include "background_colours.h"
#include "built_in_skins.h"
#include "editor/document_editor.h"
#include "editor/page_facet.h"
#include "picture_box.h"
#include "platform/data_dir.h"
#include "platform/log_categories.h"
#include "skin_pack.h"
#include "skin_pack_download.h"
#include "skin_sources.h"
#include "zoom_window.h"

#include <QEventLoop>
#include <QLocale>
#include <QProgressDialog>
#include <algorithm>

namespace yz::appearance {

namespace {
constexpr int paperType = 11; // 184 x 266 mm, portrait
constexpr int tileMode = 1;
} // namespace

AppearanceCommands::AppearanceCommands(const DataDir& dir, editor::DocumentEditor* editor,
                                       editor::PageFacet* page, QWidget* window, QObject* parent)
    : QObject(parent), m_dir(dir), m_editor(editor), m_page(page), m_window(window) {
    // One box per skin, in SkinPack::skins() order; the fetched signal indexes m_boxes with the
    // download's skin index, so both lists must keep the same length and order.
    for (const SkinPack::Skin& skin : SkinPack::skins())
        m_boxes.append(new PictureBox(skin.pictureBox, window));
}

void AppearanceCommands::setColour(int index) {
    // The index must lie within the eight entries of BackgroundColours::all(); the stored Windows
    // colour value goes to the page unchanged.
    m_page->setBackgroundColor(BackgroundColours::all().at(index).value);
}

void AppearanceCommands::setPaperType() {
    m_page->setPageSize(-1, paperType);
}

void AppearanceCommands::applySkin(int index) {
    // Before any download, or where a download left no usable picture, the
    // author still gets the skin: the program's own picture of it.
    if (!m_page->setBackgroundPicture(SkinPack::filePath(m_dir, index), tileMode))
        m_page->setBackgroundPictureData(BuiltInSkins::jpeg(index), tileMode);
}

bool AppearanceCommands::setBackgroundPicture(const QString& path) {
    return m_page->setBackgroundPicture(path, tileMode);
}

QString AppearanceCommands::pictureFilter() {
    // The first entry as the menu has always named it; on a file system that
    // tells case apart, lower-case names must match too.
    return QStringLiteral("管家文件(*.BMP)|*.BMP;*.bmp|图片文件(*.jpg;*.jpeg;*.png)|"
                          "*.jpg;*.jpeg;*.png;*.JPG;*.JPEG;*.PNG");
}

std::optional<SkinPackInstaller::Report> AppearanceCommands::downloadSkinPack() {
    const QList<SkinPack::Skin>& skins = SkinPack::skins();
    const int steps = int(skins.size());
    SkinPackDownload download(SkinSources::load(m_dir));

    QProgressDialog progress(m_window);
    progress.setObjectName(QStringLiteral("底图包下载进度"));
    progress.setWindowTitle(QStringLiteral("加载底图包"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setCancelButtonText(QStringLiteral("取消"));
    // Each skin gets 100 units, so with five skins the bar runs from 0 to 500.
    progress.setRange(0, steps * 100);
    progress.setMinimumDuration(0);
    // With auto close and auto reset off, reaching the maximum neither hides nor resets the
    // window; it stays, showing its last label, until hide() below.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumWidth(360);

    auto label = [&skins, steps](int index, qint64 bytes) {
        QString text =
            QStringLiteral("正在下载底图：%1（%2/%3）").arg(skins.at(index).item).arg(index + 1).arg(steps);
        if (bytes > 0)
            text += QStringLiteral("  ") + QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(bytes);
        return text;
    };
    connect(&download, &SkinPackDownload::fetching, &progress, [&](int index) {
        progress.setLabelText(label(index, 0));
        progress.setValue(index * 100);
    });
    connect(&download, &SkinPackDownload::received, &progress, [&](int index, qint64 bytes, qint64 total) {
        progress.setLabelText(label(index, bytes));
        // Percent within the current skin, held at 99 so a skin never looks complete before the
        // next skin's fetching signal; 3 MB of 4 MB at index 1 gives 100 + 75 = 175, and an
        // unknown total leaves the bar where it was.
        if (total > 0)
            progress.setValue(index * 100 + int(std::clamp<qint64>(bytes * 100 / total, 0, 99)));
    });
    // Step 1: each fetched picture goes into its picture box.
    connect(&download, &SkinPackDownload::fetched, this,
            [this](int index, const QByteArray& picture) { m_boxes.at(index)->setData(picture); });
    // Cancelling only raises the flag; the worker stops at its next check, and finished still
    // arrives to end the event loop below.
    connect(&progress, &QProgressDialog::canceled, &download, [&] {
        progress.setLabelText(QStringLiteral("正在取消…"));
        download.cancel();
    });

    // Every box is cleared first so bytes from an earlier download cannot reach the installer; a
    // skin that fails this time stays empty, and the installer then keeps its file or uses the
    // built-in picture.
    for (PictureBox* box : m_boxes)
        box->setData({});
    // This local loop blocks the call but still delivers the worker's queued signals to the dialog
    // and the boxes; it ends only on finished.
    QEventLoop loop;
    connect(&download, &SkinPackDownload::finished, &loop, &QEventLoop::quit);
    progress.setLabelText(label(0, 0));
    progress.show();
    download.start();
    loop.exec();
    progress.hide();

    // The flag is read after the loop, so a cancel pressed after the last fetch still counts, and
    // nothing is written.
    if (download.wasCancelled()) {
        Q_EMIT notice(QStringLiteral("已取消下载底图包，底图包未改动。"));
        return std::nullopt;
    }
    // Steps 2 and 3: the folder, then each box's picture into its file.
    QList<QByteArray> pictures;
    for (PictureBox* box : m_boxes)
        pictures.append(box->data());
    const SkinPackInstaller::Report report = SkinPackInstaller::install(m_dir, pictures);

    // A write failure outranks everything else; otherwise the message depends on how many of the
    // skins were fetched.
    const int fetched = report.count(SkinPackInstaller::Outcome::Fetched);
    QString text;
    if (report.count(SkinPackInstaller::Outcome::WriteFailed) > 0)
        text = QStringLiteral("底图包没能全部写入：%1").arg(report.error);
    else if (fetched == steps)
        text = QStringLiteral("底图包已下载。");
    else {
        QString reason;
        // The first non-empty error in skin order gives the reason; errors() holds one entry per
        // address, and the entry is empty for a skin that came through.
        for (const QString& error : download.errors())
            if (!error.isEmpty()) {
                reason = error;
                break;
            }
        text = fetched == 0
                   ? QStringLiteral("底图包没能下载（%1），各底图沿用已有的或程序自带的。").arg(reason)
                   : QStringLiteral("底图包下载了 %1 张，其余（%2）沿用已有的或程序自带的。")
                         .arg(fetched)
                         .arg(reason);
    }
    qCInfo(lcTransfer).noquote() << text;
    Q_EMIT notice(text);
    return report;
}

void AppearanceCommands::showZoomWindow() {
    // The window is a local object, destroyed when this method returns after runDialog.
    ZoomWindow window(m_editor, m_window);
    m_editor->runDialog(window);
}

} // namespace yz::appearance
