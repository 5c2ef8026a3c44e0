/*
 * Builds the menu bar's command table once, as a flat ordered list of entries. Each entry names
 * its menu as a path whose parts are split by '/', such as "插入(&I)/对象". layout() keeps that list
 * for the whole run. commands() copies it without separator rows, entry() finds a command's row
 * through an index built on first use, and topMenus() lists the top-level menus in the order they
 * first appear.
 */
#include "command_table.h"

#include <QHash>

namespace yz::app {

namespace {

using Entry = CommandTable::Entry;
using C = Command;

// Wraps a single key as its Ctrl combination, so ctrl(Qt::Key_N) is Ctrl+N.
QKeySequence ctrl(Qt::Key key) {
    return QKeySequence(Qt::CTRL | key);
}

// Rows of one menu; "-" is a separator.
struct Row {
    C id;
    const char* text;
    // A row may carry several sequences: Redo has both Ctrl+Y and Ctrl+Shift+Z.
    QList<QKeySequence> shortcuts = {};
    bool checkable = false;
    // Copied into Entry::inert. Only 已自动保存 and 个人中心 set it, and neither of them is checkable.
    bool inert = false;
};

// Rows are appended in the order given, each tagged with the same menu path. When one path appears
// in several calls, its rows pile up in call order: 插入(&I) gets three rows, then its 对象 submenu,
// then three more.
void add(QList<Entry>& out, const char* menu, std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
        Entry e;
        e.id = row.id;
        e.menu = QString::fromUtf8(menu);
        e.text = QString::fromUtf8(row.text);
        e.shortcuts = row.shortcuts;
        e.checkable = row.checkable;
        e.inert = row.inert;
        out << e;
    }
}

QList<Entry> build() {
    // Separator rows borrow C::New as their id; the "-" text is what marks them as separators.
    const Row sep{C::New, "-"};
    QList<Entry> t;
    add(t, "文件(&F)",
        {{C::New, "新建(&N)", {ctrl(Qt::Key_N)}},
         {C::Open, "打开(&O)...", {ctrl(Qt::Key_O)}},
         sep,
         {C::Save, "保存(&S)", {ctrl(Qt::Key_S)}},
         {C::SaveAs, "另存为(&A)...", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
         sep,
         {C::SetPassword, "设置密码"},
         {C::PageSetup, "页面设置..."},
         {C::PrintSetup, "打印设置"},
         {C::Print, "打印", {ctrl(Qt::Key_P)}},
         {C::PrintPreview, "打印预览"},
         sep,
         {C::WritePageImage, "输出页面图像"},
         sep,
         {C::Quit, "退出(&X)", {ctrl(Qt::Key_Q)}}});

    add(t, "编辑(&E)",
        {{C::Undo, "撤消", {ctrl(Qt::Key_Z)}},
         {C::Redo, "重做", {ctrl(Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}},
         {C::Cut, "剪切", {ctrl(Qt::Key_X)}},
         {C::Copy, "复制", {ctrl(Qt::Key_C)}},
         {C::Paste, "粘贴", {ctrl(Qt::Key_V)}},
         {C::Find, "查找文本", {ctrl(Qt::Key_F)}},
         {C::Replace, "替换文本", {ctrl(Qt::Key_H)}},
         sep,
         {C::SelectAll, "全选", {ctrl(Qt::Key_A)}},
         {C::Clear, "清除(&C)"}});

    add(t, "插入(&I)",
        {{C::InsertDateTime, "时间和日期(&D)..."},
         {C::InsertPageNumber, "插入页码"},
         {C::InsertPicture, "图片..."}});
    // The part after '/' is a submenu, and its rows sit in the list between the parent menu's own
    // groups of rows.
    add(t, "插入(&I)/对象",
        {{C::InsertButton, "按钮"},
         {C::InsertCircle, "圆"},
         {C::InsertSquareSeal, "方形印章"},
         {C::InsertStar, "五角形"},
         {C::InsertRoundSeal, "圆型印章..."},
         {C::InsertTextFrame, "文本框"},
         {C::InsertWatermark, "水印..."},
         {C::InsertChart, "图表..."},
         {C::InsertOleObject, "OLE对象"}});
    add(t, "插入(&I)",
        {{C::InsertArc, "圆弧"}, {C::InsertText, "插入文本"}, {C::InsertSymbol, "插入特殊符号"}});
    add(t, "插入(&I)/插入页眉页脚",
        {{C::InsertHeader, "插入页眉"},
         {C::InsertFooter, "插入页脚"},
         {C::DeleteHeader, "删除页眉"},
         {C::DeleteFooter, "删除页脚"}});

    add(t, "格式(&O)",
        {{C::DecreaseFontSize, "减小字体"},
         {C::Font, "字体..."},
         {C::Paragraph, "段落..."},
         {C::BackgroundPicture, "背景图片..."}});

    add(t, "对象(&O)",
        {{C::AlignBottom, "底对齐"},
         {C::SameWidth, "等宽"},
         {C::Group, "组合"},
         {C::BringForward, "上移一层"},
         {C::SendBackward, "下移一层"},
         {C::EqualHorizontalSpacing, "水平等距"}});

    add(t, "表格(&T)", {{C::IsTable, "是否为表格"}});
    add(t, "表格(&T)/插入",
        {{C::InsertTable, "表格..."},
         sep,
         {C::InsertRowAbove, "行(在上方)"},
         {C::InsertRowBelow, "行(在下方)"},
         sep,
         {C::InsertColumnLeft, "列(在左侧)"},
         {C::InsertColumnRight, "列(在右侧)"}});
    // The 删除 submenu ends with a separator row.
    add(t, "表格(&T)/删除", {{C::DeleteRow, "当前行"}, {C::DeleteColumn, "当前列"}, sep});
    add(t, "表格(&T)",
        {{C::DrawTableLines, "画表格线"},
         {C::EraseTableLines, "擦除表格线"},
         sep,
         {C::CanMergeRows, "可否横行合并"},
         {C::CanMergeColumns, "可否纵向合并"},
         {C::MergeRows, "横行合并"},
         {C::MergeColumns, "纵向合并"},
         sep,
         {C::MergeCells, "合并单元格"},
         {C::SplitCell, "拆分单元格"},
         sep,
         {C::Formula, "公式..."},
         {C::Sort, "排序..."}});

    // Rows such as 修订状态 pass an empty shortcut list only so that the following `true` can mark
    // them checkable.
    add(t, "视图(&W)",
        {{C::ZoomWindow, "视图格式"},
         {C::RevisionMode, "修订状态", {}, true},
         {C::RevisionDialog, "打开修订对话框"},
         sep,
         {C::FocusMode, "专注模式", {QKeySequence(Qt::Key_F11)}, true},
         {C::DarkRoom, "小黑屋...", {QKeySequence(Qt::CTRL | Qt::Key_F11)}},
         {C::Typewriter, "打字机滚动", {}, true},
         {C::FullScreen, "全屏显示", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11)}, true},
         sep,
         {C::CardsPanel, "设定集", {}, true},
         {C::NameMarks, "标出设定名称", {}, true},
         {C::OutlinePanel, "大纲面板", {}, true},
         {C::OutlineView, "大纲视图..."}});

    add(t, "管理(&W)",
        {{C::RoyaltyTool, "稿费计算工具"},
         {C::ShowCatalog, "显示书籍目录"},
         {C::CopyWholeDocument, "一键复制内容"},
         {C::InsertEllipsis, "直接插省略号"}});
    // The texts and order of the colours and skins are those of
    // appearance::BackgroundColours and appearance::SkinPack.
    add(t, "管理(&W)/页面背景管理/背景颜色",
        {{C::ColourWhite, "白色"},
         {C::ColourBlack, "黑色"},
         {C::ColourRed, "红色"},
         {C::ColourGreen, "绿色"},
         {C::ColourBlue, "蓝色"},
         {C::ColourCyan, "青色"},
         {C::ColourGrey, "灰色"},
         {C::ColourPurple, "紫色"}});
    add(t, "管理(&W)/页面背景管理", {{C::PaperType, "置纸型"}});
    add(t, "管理(&W)/更换底图皮肤",
        {{C::LoadSkinPack, "加载底图包"},
         {C::SkinGreyBlue, "灰蓝色"},
         {C::SkinClassical, "古言色"},
         {C::SkinPaleYellow, "浅黄色"},
         {C::SkinParchment, "羊皮卷"},
         {C::SkinDarkGrey, "黑灰色"}});
    // The author's day: history, export and the tools over a chapter's or a book's words.
    add(t, "管理(&W)",
        {sep,
         {C::WritingStats, "写作统计"},
         {C::ExportBook, "导出书籍..."},
         {C::Typeset, "一键排版"},
         {C::BookSearch, "全书查找替换..."},
         {C::SensitiveWords, "敏感词检查"}});
    // The author's notebook.
    add(t, "管理(&W)", {sep, {C::RandomNames, "随机取名"}});

    add(t, "云存(&T)",
        {{C::CloudUpload, "上传云备份"},
         {C::CloudDownload, "下载云备份"},
         {C::StartLocalServer, "启动FTP配置"},
         {C::LocalUpload, "本地FTP上传"},
         {C::LocalDownload, "本地FTP下载"},
         {C::CloudSettings, "云备份设置…"}});

    // The trailing `false, true` leaves 已自动保存 uncheckable and sets inert.
    add(t, "保存（&M）",
        {{C::AutoSaved, "已自动保存", {}, false, true},
         {C::TimedSaving, "定时保存", {}, true},
         {C::StopTimedSaving, "结束定时", {}, true},
         {C::ManualSave, "手动保存"},
         sep,
         {C::BackupBrowser, "备份浏览"}});

    add(t, "我的(&H)",
        {{C::PersonalCentre, "个人中心", {}, false, true},
         {C::HomePage, "前往官网"},
         {C::UpdatePage, "更新下载"},
         {C::ReportBug, "BUG联系作者"},
         {C::JoinGroup, "加入QQ群"},
         {C::HelpFile, "功能说明帮助", {QKeySequence(Qt::Key_F1)}},
         {C::OpenDataFolder, "打开数据文件夹"},
         sep,
         {C::About, "关于砚舟"}});
    return t;
}

} // namespace

// The function-local static is built on the first call. The reference it returns stays valid until
// the program ends, and every caller sees the same order.
const QList<Entry>& CommandTable::layout() {
    static const QList<Entry> table = build();
    return table;
}

// A fresh copy is returned, so callers may change it without touching the layout.
QList<Entry> CommandTable::commands() {
    QList<Entry> out;
    for (const Entry& e : layout())
        if (!e.isSeparator())
            out << e;
    return out;
}

const Entry& CommandTable::entry(Command id) {
    // Separator rows are skipped because they carry C::New. QHash::insert keeps only the last
    // index for each key, so without the skip, New would point at the last separator row.
    static const QHash<Command, qsizetype> index = [] {
        QHash<Command, qsizetype> map;
        const QList<Entry>& all = layout();
        for (qsizetype i = 0; i < all.size(); ++i)
            if (!all.at(i).isSeparator())
                map.insert(all.at(i).id, i);
        return map;
    }();
    return layout().at(index.value(id));
}

// section(…, 0, 0) keeps the text before the first '/', or the whole path when there is none. This
// way "插入(&I)/对象" counts once, under 插入(&I), at the place where that menu first appears.
QStringList CommandTable::topMenus() {
    QStringList tops;
    for (const Entry& e : layout()) {
        const QString top = e.menu.section(QLatin1Char('/'), 0, 0);
        if (!tops.contains(top))
            tops << top;
    }
    return tops;
}

} // namespace yz::app
