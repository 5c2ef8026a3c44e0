/*
 * Builds the random-name window from one row of style radio buttons, one row of gender radio
 * buttons, a surname box, the "换一批" button and a three-column table of names. Every change to a
 * control calls refresh(). refresh() asks the NameGenerator for a batch. If the batch has an
 * error, the error goes to the status label and the old names stay; otherwise showNames() refills
 * the table. The shown names are kept in m_names, so the row buttons capture only a row index, and
 * copyName() and requestCard() look the name up there. The generator is held as a plain pointer
 * and used on every refresh, so it has to stay alive as long as the window.
 */
#include "random_name_window.h"

#include "name_generator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace yz::notes {

namespace {

// Column indexes of the table; the constructor makes exactly three columns, one per enumerator.
enum Column { NameColumn, CopyColumn, CardColumn };

} // namespace

RandomNameWindow::RandomNameWindow(NameGenerator* generator, QWidget* parent)
    : QWidget(parent, Qt::Window), m_generator(generator) {
    setObjectName(QStringLiteral("随机取名"));
    setWindowTitle(QStringLiteral("随机取名"));

    // The labels follow the order of allStyles() and allGenders(), and choices() turns each
    // position into the button id.
    QStringList styleNames;
    for (NameStyle style : allStyles())
        styleNames << styleText(style);
    QStringList genderNames;
    for (NameGender gender : allGenders())
        genderNames << genderText(gender);
    auto* styleBox = new QWidget(this);
    m_styles = choices(styleNames, QStringLiteral("风格"), styleBox);
    auto* genderBox = new QWidget(this);
    m_genders = choices(genderNames, QStringLiteral("性别"), genderBox);
    // setChecked never emits idClicked, so these defaults bring no batch by themselves; the
    // refresh() at the end of the constructor fills the table.
    setStyle(NameStyle::Modern);
    setGender(NameGender::Male);

    m_surname = new QLineEdit(this);
    m_surname->setObjectName(QStringLiteral("固定姓氏"));
    m_surname->setPlaceholderText(QStringLiteral("不填则随机；填一个姓，给一家人取名"));
    m_surname->setClearButtonEnabled(true);
    m_surname->setAccessibleName(QStringLiteral("固定姓氏"));

    m_again = new QPushButton(QStringLiteral("换一批"), this);
    m_again->setObjectName(QStringLiteral("换一批"));
    m_again->setDefault(true);

    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("名字列表"));
    m_table->setAccessibleName(QStringLiteral("名字列表"));
    m_table->setAccessibleDescription(QStringLiteral("双击名字复制它"));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    // The name column takes the spare width, and the two button columns shrink to fit their text.
    m_table->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(CopyColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(CardColumn, QHeaderView::ResizeToContents);
    // With editing off, a double click is not taken as an edit, so it reaches cellDoubleClicked
    // and copies the name.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setShowGrid(false);
    QFont big = m_table->font();
    // Enlarges the names by 30 percent, for example from 10 pt to 13 pt.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_table->setFont(big);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("取名提示"));
    m_status->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("风格："), styleBox);
    form->addRow(QStringLiteral("性别："), genderBox);
    auto* surnameRow = new QHBoxLayout;
    surnameRow->addWidget(m_surname, 1);
    surnameRow->addWidget(m_again);
    form->addRow(QStringLiteral("固定姓氏："), surnameRow);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);
    resize(440, 470);

    connect(m_again, &QPushButton::clicked, this, &RandomNameWindow::refresh);
    connect(m_styles, &QButtonGroup::idClicked, this, &RandomNameWindow::refresh);
    connect(m_genders, &QButtonGroup::idClicked, this, &RandomNameWindow::refresh);
    connect(m_surname, &QLineEdit::returnPressed, this, &RandomNameWindow::refresh);
    // textChanged fires on every keystroke, so a half-typed surname shows the generator's error at
    // once; Enter with the same text still asks for a fresh batch.
    connect(m_surname, &QLineEdit::textChanged, this, &RandomNameWindow::refresh);
    // The column is ignored: a double click anywhere in a row copies that row's name.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { copyName(row); });
    refresh();
}

// Makes one radio button per text, with its index as the button id, laid out in a row inside box.
// The QButtonGroup is exclusive by default, so exactly one button stays checked once one has been
// set.
QButtonGroup* RandomNameWindow::choices(const QStringList& texts, const QString& prefix, QWidget* box) {
    auto* group = new QButtonGroup(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < texts.size(); ++i) {
        auto* button = new QRadioButton(texts.at(i), box);
        button->setObjectName(prefix + QLatin1Char('_') + texts.at(i));
        group->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch();
    return group;
}

void RandomNameWindow::setStyle(NameStyle style) {
    // Uses the enum's int value as the button id, which finds the right button only while
    // allStyles() lists the styles in enum order.
    m_styles->button(int(style))->setChecked(true);
}

void RandomNameWindow::setGender(NameGender gender) {
    m_genders->button(int(gender))->setChecked(true);
}

NameStyle RandomNameWindow::style() const {
    // A button is always checked here, because the constructor checks the defaults and clicking
    // cannot uncheck an exclusive group.
    return NameStyle(m_styles->checkedId());
}

NameGender RandomNameWindow::gender() const {
    return NameGender(m_genders->checkedId());
}

void RandomNameWindow::setSurname(const QString& surname) {
    m_surname->setText(surname); // textChanged brings a new batch
}

void RandomNameWindow::refresh() {
    const NameGenerator::Batch batch = m_generator->generate(style(), gender(), m_surname->text());
    // A surname half typed or a list that failed: the names shown stay, the
    // reason is said below them.
    if (!batch.error.isEmpty()) {
        m_status->setText(batch.error);
        return;
    }
    // A short batch is reported by its size. For example, if the lists yield only 6 distinct
    // names, the label says 6 and the table shows those 6. A full batch clears the label, which
    // also wipes an earlier error or copy notice.
    m_status->setText(batch.names.size() < NameGenerator::batchSize
                          ? QStringLiteral("名字列表只配得出 %1 个不重复的名字。").arg(batch.names.size())
                          : QString());
    showNames(batch.names);
}

void RandomNameWindow::showNames(const QStringList& names) {
    // m_names is replaced before the buttons are made, so the row indexes they capture refer to
    // this batch.
    m_names = names;
    m_table->clearContents();
    m_table->setRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        auto* item = new QTableWidgetItem(names.at(row));
        m_table->setItem(row, NameColumn, item);
        auto* copy = new QToolButton(m_table);
        copy->setObjectName(QStringLiteral("复制名字"));
        copy->setText(QStringLiteral("复制"));
        copy->setToolTip(QStringLiteral("复制“%1”").arg(names.at(row)));
        // The button captures the row rather than the name, so its click goes through copyName()'s
        // bounds check on m_names.
        connect(copy, &QToolButton::clicked, this, [this, row] { copyName(row); });
        m_table->setCellWidget(row, CopyColumn, copy);
        auto* card = new QToolButton(m_table);
        card->setObjectName(QStringLiteral("建为人物卡片"));
        card->setText(QStringLiteral("建为人物卡片"));
        card->setToolTip(QStringLiteral("用“%1”建一张人物卡片").arg(names.at(row)));
        connect(card, &QToolButton::clicked, this, [this, row] { requestCard(row); });
        m_table->setCellWidget(row, CardColumn, card);
    }
}

void RandomNameWindow::copyName(int row) {
    // Rows outside the current list are ignored, for example -1 or a row index left over from a
    // larger batch.
    if (row < 0 || row >= m_names.size())
        return;
    QApplication::clipboard()->setText(m_names.at(row));
    m_status->setText(QStringLiteral("已复制“%1”。").arg(m_names.at(row)));
}

void RandomNameWindow::requestCard(int row) {
    if (row < 0 || row >= m_names.size())
        return;
    // The gender and style sent are the radio choices checked at the moment of the click, given as
    // display texts.
    Q_EMIT cardRequested(m_names.at(row), genderText(gender()), styleText(style()));
}

} // namespace yz::notes
