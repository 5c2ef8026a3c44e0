#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace yz::app {

// Every command of the main menu by name. Code wires and finds items through
// these, never through their display texts, so a misspelt command does not
// compile. A new command is one value here and one row in the table.
enum class Command {
    // 文件
    New,
    Open,
    Save,
    SaveAs,
    SetPassword,
    PageSetup,
    PrintSetup,
    Print,
    PrintPreview,
    WritePageImage,
    Quit,
    // 编辑
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Find,
    Replace,
    SelectAll,
    Clear,
    // 插入
    InsertDateTime,
    InsertPageNumber,
    InsertPicture,
    InsertButton,
    InsertCircle,
    InsertSquareSeal,
    InsertStar,
    InsertRoundSeal,
    InsertTextFrame,
    InsertWatermark,
    InsertChart,
    InsertOleObject,
    InsertArc,
    InsertText,
    InsertSymbol,
    InsertHeader,
    InsertFooter,
    DeleteHeader,
    DeleteFooter,
    // 格式
    DecreaseFontSize,
    Font,
    Paragraph,
    BackgroundPicture,
    // 对象
    AlignBottom,
    SameWidth,
    Group,
    BringForward,
    SendBackward,
    EqualHorizontalSpacing,
    // 表格
    IsTable,
    InsertTable,
    InsertRowAbove,
    InsertRowBelow,
    InsertColumnLeft,
    InsertColumnRight,
    DeleteRow,
    DeleteColumn,
    DrawTableLines,
    EraseTableLines,
    CanMergeRows,
    CanMergeColumns,
    MergeRows,
    MergeColumns,
    MergeCells,
    SplitCell,
    Formula,
    Sort,
    // 视图
    ZoomWindow,
    RevisionMode,
    RevisionDialog,
    FocusMode,
    DarkRoom,
    Typewriter,
    FullScreen,
    CardsPanel,
    NameMarks,
    OutlinePanel,
    OutlineView,
    // 管理
    RoyaltyTool,
    ShowCatalog,
    CopyWholeDocument,
    InsertEllipsis,
    ColourWhite,
    ColourBlack,
    ColourRed,
    ColourGreen,
    ColourBlue,
    ColourCyan,
    ColourGrey,
    ColourPurple,
    PaperType,
    LoadSkinPack,
    SkinGreyBlue,
    SkinClassical,
    SkinPaleYellow,
    SkinParchment,
    SkinDarkGrey,
    WritingStats,
    ExportBook,
    Typeset,
    BookSearch,
    SensitiveWords,
    RandomNames,
    // 云存
    CloudUpload,
    CloudDownload,
    StartLocalServer,
    LocalUpload,
    LocalDownload,
    CloudSettings,
    // 保存
    AutoSaved,
    TimedSaving,
    StopTimedSaving,
    ManualSave,
    BackupBrowser,
    // 我的
    PersonalCentre,
    HomePage,
    UpdatePage,
    ReportBug,
    JoinGroup,
    HelpFile,
    OpenDataFolder,
    About, // the last one: tests count the commands by it
};

// The whole menu tree in order, in one place: the menu builds itself from it,
// the help and the tests walk it.
class CommandTable {
public:
    struct Entry {
        Command id = Command::New; // meaningless for a separator
        QString menu;              // path of the menu holding it, "管理(&W)/页面背景管理"
        QString text;              // "-" for a separator
        QList<QKeySequence> shortcuts;
        bool checkable = false;
        // Items that stand in the menu without doing anything ("已自动保存",
        // "个人中心"): no handler is connected, and none is missed.
        bool inert = false;

        bool isSeparator() const { return text == QLatin1String("-"); }
        QString path() const { return menu + QLatin1Char('/') + text; }
    };

    // Items and separators in menu order; a submenu appears where its first
    // entry does.
    static const QList<Entry>& layout();
    // Only the commands, each once, in menu order.
    static QList<Entry> commands();
    static const Entry& entry(Command id);
    // The top-level menus, in order.
    static QStringList topMenus();
};

} // namespace yz::app
