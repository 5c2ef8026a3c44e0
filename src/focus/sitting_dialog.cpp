/*
 * Builds the goal dialog: two radio buttons, each paired with a spin box. kind() reads which
 * button is checked, and amount() reads that kind's box. Editing a box checks its button, and
 * checking a button focuses its box, so the pair stays matched whichever the author touches first.
 */
#include "sitting_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace yz::focus {

SittingDialog::SittingDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("小黑屋对话框"));
    setWindowTitle(QStringLiteral("小黑屋"));
    auto* intro =
        new QLabel(QStringLiteral("给这次写作定个目标。达成之前，离开专注模式或关闭砚舟都会先问一声；\n"
                                  "实在要走，可以“强制退出”（记为未达成）。粘贴的文字不算字数。"),
                   this);
    m_words = new QRadioButton(QStringLiteral("写够字数"), this);
    m_words->setObjectName(QStringLiteral("按字数目标"));
    m_minutes = new QRadioButton(QStringLiteral("写够时长"), this);
    m_minutes->setObjectName(QStringLiteral("按时长目标"));
    m_wordsBox = new QSpinBox(this);
    m_wordsBox->setObjectName(QStringLiteral("目标字数框"));
    // The word goal runs from 1 to a million characters, in steps of 100.
    m_wordsBox->setRange(1, 1000000);
    m_wordsBox->setSingleStep(100);
    m_wordsBox->setValue(1000);
    m_wordsBox->setSuffix(QStringLiteral(" 字"));
    m_wordsBox->setAccessibleName(QStringLiteral("目标字数"));
    m_minutesBox = new QSpinBox(this);
    m_minutesBox->setObjectName(QStringLiteral("目标分钟框"));
    // The minute goal runs from 1 minute to 24 hours.
    m_minutesBox->setRange(1, 24 * 60);
    m_minutesBox->setSingleStep(5);
    m_minutesBox->setValue(30);
    m_minutesBox->setSuffix(QStringLiteral(" 分钟"));
    m_minutesBox->setAccessibleName(QStringLiteral("目标分钟数"));

    auto* grid = new QGridLayout;
    grid->addWidget(m_words, 0, 0);
    grid->addWidget(m_wordsBox, 0, 1);
    grid->addWidget(m_minutes, 1, 0);
    grid->addWidget(m_minutesBox, 1, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* go = buttons->addButton(QStringLiteral("开始写作"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // As the default button, "开始写作" accepts on Enter from a spin box.
    go->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // Each box chooses its own kind as soon as the author is in it.
    connect(m_wordsBox, &QSpinBox::valueChanged, m_words, [this] { m_words->setChecked(true); });
    // Same pairing for minutes: editing the minute box selects the minute kind.
    connect(m_minutesBox, &QSpinBox::valueChanged, m_minutes, [this] { m_minutes->setChecked(true); });
    // Checking a kind puts the caret in its box. Focus changes no value, so this does not feed
    // back into the valueChanged connections.
    connect(m_words, &QRadioButton::toggled, m_wordsBox, [this](bool on) {
        if (on)
            m_wordsBox->setFocus();
    });
    connect(m_minutes, &QRadioButton::toggled, m_minutesBox, [this](bool on) {
        if (on)
            m_minutesBox->setFocus();
    });
    // Opens with words checked, 1000 in that box, and the box focused with its text selected.
    setGoal(Sitting::Kind::Words, 1000);
}

Sitting::Kind SittingDialog::kind() const {
    // Words is assumed unless the minutes button is checked.
    return m_minutes->isChecked() ? Sitting::Kind::Minutes : Sitting::Kind::Words;
}

qint64 SittingDialog::amount() const {
    return kind() == Sitting::Kind::Minutes ? m_minutesBox->value() : m_wordsBox->value();
}

void SittingDialog::setGoal(Sitting::Kind kind, qint64 amount) {
    QSpinBox* box = kind == Sitting::Kind::Minutes ? m_minutesBox : m_wordsBox;
    // Out-of-range amounts are clamped before the cast to int: setGoal(Minutes, 2000) shows 1440,
    // setGoal(Words, 0) shows 1.
    box->setValue(int(std::clamp<qint64>(amount, box->minimum(), box->maximum())));
    (kind == Sitting::Kind::Minutes ? m_minutes : m_words)->setChecked(true);
    box->setFocus();
    // Typing a number replaces the one offered.
    box->selectAll();
}

} // namespace yz::focus
