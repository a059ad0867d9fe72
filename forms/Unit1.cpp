// The calculator window: its controls, hints, menus and keyboard, and the wiring of its handlers.

#include "forms/Unit1.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QWindow>

#include "frame/BoldLabel.h"
#include "frame/FormKeyboard.h"
#include "frame/Guard.h"
#include "frame/Hints.h"
#include "frame/ProgramStyle.h"
#include "qtext/Text.h"
#include "tariff/Catalogues.h"

namespace portena {

TForm1* Form1 = nullptr;

namespace {

// The Linux faces of the window's fonts.
constexpr const char* PGothic = "IPAPGothic";     // ＭＳ Ｐゴシック
constexpr const char* Gothic = "IPAGothic";       // ＭＳ ゴシック
constexpr const char* Mincho = "IPAMincho";       // ＭＳ 明朝
constexpr const char* Roman = "Liberation Serif"; // Times New Roman

QFont FontOf(const char* family, int pixels, bool bold = false) {
    QFont font{QString::fromLatin1(family)};
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

template <class Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QFont font, int left,
                  int top, int width, int height) {
    auto* label = Place(new QLabel(caption, parent), name, left, top, width, height);
    label->setFont(font);
    return label;
}

QComboBox* MakeList(QWidget* parent, const char* name, TCatalogue items, QFont font, int rows,
                    QStyle* style, int left, int top, int width, int height) {
    auto* list = Place(new QComboBox(parent), name, left, top, width, height);
    // The style first, then the font and the items: the drop-down part is made once, with the
    // style that it keeps, and the items' sizes are measured when the list first drops down. A
    // drop-down with more items than rows shows a scroll bar, which says that more follow.
    list->setStyle(style);
    list->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setFont(font);
    list->setEditable(false);
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string_view item : items) {
        texts.append(ToQString(item));
    }
    list->addItems(texts);
    list->setCurrentIndex(-1);
    list->setMaxVisibleItems(rows);
    list->setCursor(Qt::PointingHandCursor);
    return list;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QFont font,
                        int left, int top, int width, int height) {
    auto* button = Place(new QPushButton(caption, parent), name, left, top, width, height);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QCheckBox* MakeBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                   int width, int height) {
    auto* box = Place(new QCheckBox(caption, parent), name, left, top, width, height);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

QAction* MakeItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ポルテナVer.1.82(2003/10)"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(FontOf(PGothic, 13));
    CreateControls();
    CreateMenus();
    ConnectHandlers();
    // The client area is fixed; the menu bar comes on top of it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ComboBox1->setFocus();
    Guarded([this] { FormCreate(); });
}

void TForm1::CreateControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(343, 174);
    setCentralWidget(client);

    // The lists drop down below themselves whatever the application's style: they carry the
    // program's style. Owned by the window and made after the client area, so it outlives the
    // lists.
    auto* dropDown = new TProgramStyle;
    dropDown->setParent(this);

    const QFont caption19 = FontOf(PGothic, 19);
    const QFont list16 = FontOf(PGothic, 16);
    const QFont fixed16 = FontOf(Gothic, 16);
    const QFont group15 = FontOf(PGothic, 15);

    // In the order of creation; no two overlap.
    Label1 = MakeLabel(client, "Label1", QStringLiteral("発送元"), caption19, 17, 3, 57, 19);
    // IPAMincho has no bold face: Qt emboldens it, and TBoldLabel keeps it as bold on a scaled
    // screen.
    Label2 = Place(new TBoldLabel(QStringLiteral("料金￥"), client), "Label2", 8, 145, 75, 24);
    Label2->setFont(FontOf(Mincho, 24, true));
    // IPAMincho's lines are 26 px where the caption's place is 24, its bold strokes reach a
    // pixel above the line's ascent, and a label clips its text to its own rectangle: centred in
    // 24 px, the top rows were cut. Four pixels taller, still within the window, it shows whole.
    Label2->resize(75, 28);
    Label3 = MakeLabel(client, "Label3", QString(), FontOf(Roman, 27, true), 86, 141, 63, 26);
    Label5 = MakeLabel(client, "Label5", QStringLiteral("お届先"), caption19, 95, 3, 56, 19);
    Label6 = MakeLabel(client, "Label6", QStringLiteral("重さ"), caption19, 180, 3, 34, 19);
    Label7 = MakeLabel(client, "Label7", QString(), FontOf(Gothic, 21), 154, 147, 11, 21);
    // It sizes itself to the zone text but, empty, keeps its designed place, where its hint
    // explains why no zone shows.
    Label7->setMinimumSize(11, 21);
    ComboBox1 = MakeList(client, "ComboBox1", PrefectureList, list16, 21, dropDown, 8, 24, 72, 24);
    ComboBox2 =
        MakeList(client, "ComboBox2", DestinationList, list16, 21, dropDown, 85, 24, 72, 24);
    ComboBox3 =
        MakeList(client, "ComboBox3", WeightClassList, fixed16, 11, dropDown, 162, 24, 72, 24);
    Button1 = MakeButton(client, "Button1", QStringLiteral("計算"), caption19, 242, 5, 95, 85);
    Button2 = MakeButton(client, "Button2", QStringLiteral("終了"), list16, 242, 95, 95, 35);
    GroupBox1 = Place(new QGroupBox(QStringLiteral("特殊取扱の料金等"), client), "GroupBox1", 8, 55,
                      227, 85);
    GroupBox1->setFont(group15);
    // The caption sits in the frame's top line, so the first row of boxes clears the frame.
    GroupBox1->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }"));
    Label4 = MakeLabel(GroupBox1, "Label4", QStringLiteral("品代"), group15, 90, 38, 30, 15);
    ComboBox6 =
        MakeList(GroupBox1, "ComboBox6", GoodsValueList, fixed16, 11, dropDown, 124, 35, 90, 24);
    CheckBox1 = MakeBox(GroupBox1, "CheckBox1", QStringLiteral("速達"), 8, 38, 50, 19);
    CheckBox2 = MakeBox(GroupBox1, "CheckBox2", QStringLiteral("保冷郵便"), 8, 64, 80, 17);
    CheckBox3 = MakeBox(GroupBox1, "CheckBox3", QStringLiteral("配達日指定"), 124, 64, 97, 17);
    CheckBox4 = MakeBox(GroupBox1, "CheckBox4", QStringLiteral("着払い"), 8, 15, 65, 17);
    CheckBox5 = MakeBox(GroupBox1, "CheckBox5", QStringLiteral("代金引換"), 124, 15, 85, 17);
    Button3 = MakeButton(client, "Button3", QStringLiteral("クリア"), list16, 242, 135, 95, 35);
    // The boxes take the group's font; set on each, as the group's style sheet stops it spreading.
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5}) {
        box->setFont(group15);
    }
    Label4->hide();
    ComboBox6->hide();

    // Screen readers name each list by its label.
    Label1->setBuddy(ComboBox1);
    Label5->setBuddy(ComboBox2);
    Label6->setBuddy(ComboBox3);
    Label4->setBuddy(ComboBox6);
    for (QLabel* label : {Label1, Label5, Label6, Label4}) {
        label->buddy()->setAccessibleName(label->text());
    }

    // Tab order; Qt skips the hidden goods-value list by itself.
    QWidget* const order[] = {ComboBox1, ComboBox2, ComboBox3, CheckBox4, CheckBox5, ComboBox6,
                              CheckBox1, CheckBox2, CheckBox3, Button1,   Button2,   Button3};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    const QString originHint = QStringLiteral("差出す郵便局の所在する県を指定してください");
    const QString destinationHint =
        QStringLiteral("「市内」とは同一市町村内、東京23区内又は\n"
                       "同一の郵便局の配達区内で発着するものをいいます");
    const QString weightHint = QStringLiteral("重さは３０kg迄です\n"
                                              "大きさは長さ=1ｍ以内、たて+横+高さ=1.7ｍ以内です");
    const QString goodsHint = QStringLiteral("品代は50万円迄としました\n請求額は最高200万円迄\n"
                                             "30万円以上は窓口での受取りとなります");
    SetHint(Label1, originHint);
    SetHint(ComboBox1, originHint);
    SetHint(Label5, destinationHint);
    SetHint(ComboBox2, destinationHint);
    SetHint(Label6, weightHint);
    SetHint(ComboBox3, weightHint);
    SetHint(Label2, QStringLiteral("送料に手数料等を合わせた金額です"));
    SetHint(Label7, QStringLiteral("地帯は１～４迄です。\n「市内」の場合は表示しません。"));
    SetHint(Button1, QStringLiteral("このボタンを押すまで計算はしません"));
    SetHint(Button3, QStringLiteral("｢発送元｣を除く全ての項目を初期状態に戻します"));
    SetHint(Label4, goodsHint);
    SetHint(ComboBox6, goodsHint);
    SetHint(CheckBox1, QStringLiteral("料金は重さにより変わります\n"
                                      "2kg迄=310円、4kg迄=460円、30kg迄=570円"));
    SetHint(CheckBox2,
            QStringLiteral("料金は重さにより変わります\n"
                           "4kg迄=190円、8kg迄=340円、30kg迄=640円\n"
                           "配達を行う郵便局と一部の無集配郵便局で取扱います\n"
                           "保冷の場合大きさは長さ=1ｍ以内、たて+横+高さ=1.5ｍ以内です"));
    SetHint(CheckBox3, QStringLiteral("手数料は５０円です\n"
                                      "配達日は原則として差出日の3日後から10日以内の日です\n"
                                      "12月26日から翌年1月5日迄の指定はできません"));
    SetHint(CheckBox4, QStringLiteral("手数料は２０円です\n料金後納・私書箱配達は除いています"));
    SetHint(CheckBox5, QStringLiteral("「普通為替」のみで計算\n料金は品代により変わります"));
}

void TForm1::CreateMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    File1 = MainMenu1->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    File1->setObjectName(QStringLiteral("File1"));
    New1 = MakeItem(File1, "New1", QStringLiteral("発送元登録"));

    S1 = MainMenu1->addMenu(QStringLiteral("ショートカット(&S)"));
    S1->setObjectName(QStringLiteral("S1"));
    N1 = MakeItem(S1, "N1", QStringLiteral("ﾃﾞｽｸﾄｯﾌﾟに登録"));
    N2 = MakeItem(S1, "N2", QStringLiteral("スタートに登録"));
    Delete1 = MakeItem(S1, "Delete1", QStringLiteral("削除"));

    Window1 = MainMenu1->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    Window1->setObjectName(QStringLiteral("Window1"));
    NewWindow1 = MakeItem(Window1, "NewWindow1", QStringLiteral("readme.txtを読む"));
    N6 = Window1->addSeparator();
    N6->setObjectName(QStringLiteral("N6"));
    Hide1 = MakeItem(Window1, "Hide1", QStringLiteral("作者のﾎｰﾑﾍﾟｰｼﾞ"));
    Show1 = MakeItem(Window1, "Show1", QStringLiteral("ゆうびんﾎｰﾑﾍﾟｰｼﾞ"));
    N7 = MakeItem(Window1, "N7", QStringLiteral("小包追跡のﾍﾟｰｼﾞ"));

    K1 = MainMenu1->addMenu(QStringLiteral("ﾂｰﾙ(&T)"));
    K1->setObjectName(QStringLiteral("K1"));
    N3 = MakeItem(K1, "N3", QStringLiteral("簡単小包追跡"));
}

void TForm1::ConnectHandlers() {
    connect(Button1, &QPushButton::clicked, this, GuardedSlot(this, &TForm1::Button1Click));
    connect(Button2, &QPushButton::clicked, this, GuardedSlot(this, &TForm1::Button2Click));
    connect(Button3, &QPushButton::clicked, this, GuardedSlot(this, &TForm1::Button3Click));

    // toggled comes at once, also for a state set from code, so the rules nest as they must.
    const std::pair<QCheckBox*, void (TForm1::*)()> clickRules[] = {
        {CheckBox1, &TForm1::CheckBox1Click},
        {CheckBox2, &TForm1::CheckBox2Click},
        {CheckBox3, &TForm1::CheckBox3Click},
        {CheckBox4, &TForm1::CheckBox4Click},
        {CheckBox5, &TForm1::CheckBox5Click}};
    for (const auto& [box, rule] : clickRules) {
        connect(box, &QCheckBox::toggled, this, GuardedSlot(this, rule));
    }

    keyboard_ = new TFormKeyboard(this);
    keyboard_->setObjectName(QStringLiteral("Keyboard"));
    keyboard_->SetDefaultButton(Button1);
    Button1->setDefault(true); // drawn as the default button
    keyboard_->SetCancelButton(Button2);
    keyboard_->SetEnterPressesFocused({Button2, Button3});
    const std::pair<QCheckBox*, void (TForm1::*)()> keyDownRules[] = {
        {CheckBox1, &TForm1::CheckBox1KeyDown},
        {CheckBox2, &TForm1::CheckBox2KeyDown},
        {CheckBox3, &TForm1::CheckBox3KeyDown},
        {CheckBox4, &TForm1::CheckBox4KeyDown},
        {CheckBox5, &TForm1::CheckBox5KeyDown}};
    for (const auto& [box, rule] : keyDownRules) {
        keyboard_->SetKeyDownHandler(box, GuardedSlot(this, rule));
    }

    const std::pair<QAction*, void (TForm1::*)()> items[] = {{New1, &TForm1::New1Click},
                                                             {N1, &TForm1::N1Click},
                                                             {N2, &TForm1::N2Click},
                                                             {Delete1, &TForm1::Delete1Click},
                                                             {NewWindow1, &TForm1::NewWindow1Click},
                                                             {Hide1, &TForm1::Hide1Click},
                                                             {Show1, &TForm1::Show1Click},
                                                             {N7, &TForm1::N7Click},
                                                             {N3, &TForm1::N3Click}};
    for (const auto& [item, handler] : items) {
        connect(item, &QAction::triggered, this, GuardedSlot(this, handler));
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A failure inside the question keeps the window open, as a refusal does.
    bool CanClose = true;
    bool asked = false;
    closeQueryRunning_ = true;
    Guarded([&] {
        FormCloseQuery(CanClose);
        asked = true;
    });
    closeQueryRunning_ = false;
    event->setAccepted(asked && CanClose);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (windowHandle() != nullptr && !watchingCloseRequests_) {
        windowHandle()->installEventFilter(this);
        watchingCloseRequests_ = true;
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // While the exit question is up, a close request from the desktop (the close box, the window
    // manager's Close) is ignored like every other input behind the question. Qt would take it
    // for the close already under way and let the window go at once.
    if (watched == windowHandle() && event->type() == QEvent::Close && closeQueryRunning_) {
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::SetZoneCaption(const QString& caption) {
    Label7->setText(caption);
    Label7->adjustSize();
}

} // namespace portena
