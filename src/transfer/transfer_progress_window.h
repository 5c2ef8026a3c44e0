#pragma once

#include "transfer_worker.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace yz::transfer {

// Shows what a transfer is doing (connecting, packing, sending, fetching),
// bytes and percentage, with "取消". Only translates: the worker does the work.
class TransferProgressWindow : public QDialog {
    Q_OBJECT
public:
    TransferProgressWindow(const QString& title, QWidget* parent = nullptr);

    void setStage(TransferStage stage);
    void setProgress(qint64 done, qint64 total);
    QString stageText() const;
    // The transfer has ended: the window closes for good.
    void end();

Q_SIGNALS:
    void cancelRequested();

protected:
    void reject() override;

private:
    QLabel* m_stage;
    QLabel* m_bytes;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_ended = false;
};

} // namespace yz::transfer
