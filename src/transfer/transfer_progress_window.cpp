/*
 * A dialog shown during a transfer. setStage and setProgress take the worker's signals; each stage
 * change puts the bar back to busy until byte counts arrive. Cancel does not close it: until end
 * is called, every reject only disables the button and emits cancelRequested.
 */
#include "transfer_progress_window.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace yz::transfer {

TransferProgressWindow::TransferProgressWindow(const QString& title, QWidget* parent)
    : QDialog(parent), m_stage(new QLabel(this)), m_bytes(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this)) {
    setObjectName(QStringLiteral("传输进度"));
    setWindowTitle(title);
    m_stage->setObjectName(QStringLiteral("传输阶段"));
    m_bytes->setObjectName(QStringLiteral("传输字节"));
    m_cancel->setObjectName(QStringLiteral("取消传输"));
    // A range of 0 to 0 draws a busy bar with no percentage.
    m_bar->setRange(0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stage);
    layout->addWidget(m_bar);
    layout->addWidget(m_bytes);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    setMinimumWidth(360);
    connect(m_cancel, &QPushButton::clicked, this, &TransferProgressWindow::reject);
    setStage(TransferStage::Connecting);
}

void TransferProgressWindow::setStage(TransferStage stage) {
    switch (stage) {
    case TransferStage::Connecting:
        m_stage->setText(QStringLiteral("正在连接服务器…"));
        break;
    case TransferStage::Packing:
        m_stage->setText(QStringLiteral("正在打包书籍…"));
        break;
    case TransferStage::Sending:
        m_stage->setText(QStringLiteral("正在上传备份…"));
        break;
    case TransferStage::Fetching:
        m_stage->setText(QStringLiteral("正在下载备份…"));
        break;
    }
    // Byte counts belong to one stage, so each new stage clears them.
    m_bar->setRange(0, 0);
    m_bytes->clear();
}

void TransferProgressWindow::setProgress(qint64 done, qint64 total) {
    const QLocale locale(QLocale::Chinese, QLocale::China);
    if (total > 0) {
        // Example: 512 of 2048 bytes gives 25; the clamp shows a count beyond the total as 100.
        // Without a total only bytes are shown and the bar stays busy.
        const int percent = int(std::clamp<qint64>(done * 100 / total, 0, 100));
        m_bar->setRange(0, 100);
        m_bar->setValue(percent);
        m_bytes->setText(QStringLiteral("%1 / %2（%3%）")
                             .arg(locale.formattedDataSize(done), locale.formattedDataSize(total))
                             .arg(percent));
    } else {
        m_bytes->setText(locale.formattedDataSize(done));
    }
}

QString TransferProgressWindow::stageText() const {
    return m_stage->text();
}

void TransferProgressWindow::end() {
    // Set before close, because QDialog's close event calls reject, which would otherwise start a
    // cancel.
    m_ended = true;
    close();
}

// Both Cancel and the Escape key come here.
void TransferProgressWindow::reject() {
    if (m_ended) {
        QDialog::reject();
        return;
    }
    // The window stays until the worker has stopped; it says so meanwhile.
    m_cancel->setEnabled(false);
    m_stage->setText(QStringLiteral("正在取消…"));
    Q_EMIT cancelRequested();
}

} // namespace yz::transfer
