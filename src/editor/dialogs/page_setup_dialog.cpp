/*
 * Shows an EwdPage in editable fields and turns the fields back into one. Sizes are kept in
 * hundredths of a millimetre and shown in millimetres with one decimal: the constructor divides by
 * 100, and page() multiplies back with rounding. Choosing a paper known to PaperTable fills in
 * width and height and locks them; any other entry leaves them editable. page() starts from the
 * page passed in, so members that have no field here pass through.
 */
#include "editor/dialogs/page_setup_dialog.h"

#include "editor/dialogs/ok_cancel_buttons.h"
#include "editor/page/paper_table.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace yz::editor {

namespace {
// Combo data for the custom size entry; page() stores it as paper type 0.
constexpr int kCustom = -1;
int hundredths(const QDoubleSpinBox* box) {
    // Rounds rather than truncates: 29.7 mm times 100 can come out just under 2970 in floating
    // point, and lround keeps it at 2970.
    return int(std::lround(box->value() * 100));
}
} // namespace

PageSetupDialog::PageSetupDialog(const EwdPage& page, QWidget* parent) : QDialog(parent), m_page(page) {
    setWindowTitle(QStringLiteral("页面设置"));
    auto* layout = new QVBoxLayout(this);

    auto* paperBox = new QGroupBox(QStringLiteral("纸张"), this);
    auto* paperForm = new QFormLayout(paperBox);
    m_paper = new QComboBox(paperBox);
    m_paper->setObjectName(QStringLiteral("paperCombo"));
    for (const PaperTable::Paper& paper : PaperTable::papers())
        m_paper->addItem(paper.name, paper.type);
    m_paper->addItem(QStringLiteral("自定义大小"), kCustom);
    m_width = millimetres(QStringLiteral("widthSpin"), page.widthHundredthsMm);
    m_height = millimetres(QStringLiteral("heightSpin"), page.heightHundredthsMm);
    // Width and height get 10 to 1000 mm in place of the 0 to 200 that millimetres gives every
    // box.
    m_width->setRange(10, 1000);
    m_height->setRange(10, 1000);
    paperForm->addRow(QStringLiteral("纸型："), m_paper);
    paperForm->addRow(QStringLiteral("宽度（毫米）："), m_width);
    paperForm->addRow(QStringLiteral("高度（毫米）："), m_height);
    layout->addWidget(paperBox);

    auto* orientationBox = new QGroupBox(QStringLiteral("方向"), this);
    auto* orientationRow = new QHBoxLayout(orientationBox);
    m_portrait = new QRadioButton(QStringLiteral("纵向"), orientationBox);
    m_portrait->setObjectName(QStringLiteral("portraitRadio"));
    m_landscape = new QRadioButton(QStringLiteral("横向"), orientationBox);
    m_landscape->setObjectName(QStringLiteral("landscapeRadio"));
    (page.landscape ? m_landscape : m_portrait)->setChecked(true);
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    layout->addWidget(orientationBox);

    auto* marginBox = new QGroupBox(QStringLiteral("页边距（毫米）"), this);
    auto* marginForm = new QFormLayout(marginBox);
    m_left = millimetres(QStringLiteral("marginLeftSpin"), page.marginLeftHundredthsMm);
    m_top = millimetres(QStringLiteral("marginTopSpin"), page.marginTopHundredthsMm);
    m_right = millimetres(QStringLiteral("marginRightSpin"), page.marginRightHundredthsMm);
    m_bottom = millimetres(QStringLiteral("marginBottomSpin"), page.marginBottomHundredthsMm);
    marginForm->addRow(QStringLiteral("左："), m_left);
    marginForm->addRow(QStringLiteral("上："), m_top);
    marginForm->addRow(QStringLiteral("右："), m_right);
    marginForm->addRow(QStringLiteral("下："), m_bottom);
    layout->addWidget(marginBox);

    auto* buttons = OkCancelButtons::create(this);
    layout->addWidget(buttons);

    // Selects the page's paper if PaperTable knows its type, otherwise the custom entry.
    // paperChosen is then run once by hand so the size fields match that row.
    const int found = m_paper->findData(PaperTable::find(page.paperType) ? page.paperType : kCustom);
    m_paper->setCurrentIndex(found);
    paperChosen(found);
    // Connected only after the first selection, so the setCurrentIndex above does not also fire
    // paperChosen.
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
}

QDoubleSpinBox* PageSetupDialog::millimetres(const QString& name, int value) {
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(name);
    box->setDecimals(1);
    box->setRange(0, 200);
    // value is in hundredths, so 2540 shows as 25.4.
    box->setValue(value / 100.0);
    return box;
}

void PageSetupDialog::paperChosen(int comboIndex) {
    // paper is null when PaperTable has no entry for the row's type; width and height are then
    // unlocked and keep whatever they held.
    const PaperTable::Paper* paper = PaperTable::find(m_paper->itemData(comboIndex).toInt());
    m_width->setEnabled(!paper);
    m_height->setEnabled(!paper);
    if (paper) {
        m_width->setValue(paper->widthHundredthsMm / 100.0);
        m_height->setValue(paper->heightHundredthsMm / 100.0);
    }
}

EwdPage PageSetupDialog::page() const {
    EwdPage page = m_page;
    const int type = m_paper->currentData().toInt();
    // The custom entry is saved as paper type 0; a table paper keeps its own type, along with the
    // width and height it filled in.
    page.paperType = type == kCustom ? 0 : type;
    page.widthHundredthsMm = hundredths(m_width);
    page.heightHundredthsMm = hundredths(m_height);
    page.landscape = m_landscape->isChecked();
    page.marginLeftHundredthsMm = hundredths(m_left);
    page.marginTopHundredthsMm = hundredths(m_top);
    page.marginRightHundredthsMm = hundredths(m_right);
    page.marginBottomHundredthsMm = hundredths(m_bottom);
    return page;
}

} // namespace yz::editor
