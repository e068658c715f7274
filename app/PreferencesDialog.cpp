/*
 * Shows the settings file, the daily timer and the start at login as one dialog and writes back
 * what the user changed. build() makes the pages and connects their signals, then load() fills the
 * fields and keeps a snapshot: the file's bytes, the values the fields stand for and the state of
 * both switches. While the user edits, checkFields() marks problems and locks OK and Apply, and
 * showProxyInEffect() tells which proxy would be used. apply() refuses when the file's bytes
 * differ from the snapshot; otherwise save() applies the differences and renews the snapshot.
 */
#include "app/PreferencesDialog.h"

#include "app/PreferencesForm.h"
#include "app/Settings.h"
#include "app/StartSwitches.h"
#include "harvest/DesktopProxy.h"
#include "harvest/Log.h"
#include "platform/AddressMask.h"
#include "platform/Error.h"
#include "platform/LogText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace daypaper::app {

namespace {

// The markets the archive serves.
const char* const kMarkets[] = {"zh-CN", "en-US", "en-GB", "en-CA", "en-AU", "en-IN", "ja-JP",
                                "de-DE", "fr-FR", "fr-CA", "es-ES", "it-IT", "pt-BR"};

// The picture sizes the list names, as the file holds them, with their names.
const std::pair<const char*, const char*> kSizes[] = {
    {"archive", QT_TRANSLATE_NOOP("daypaper", "服务给的尺寸")},
    {"UHD", QT_TRANSLATE_NOOP("daypaper", "超高清 (UHD)")},
    {"screen", QT_TRANSLATE_NOOP("daypaper", "按屏幕大小")},
};

// Looks the text up in the context "daypaper", the one the QT_TRANSLATE_NOOP marks name. Without a
// translation, the Chinese source text itself is returned.
QString text(const char* source) { return QCoreApplication::translate("daypaper", source); }

// Keys are written as section/key and split at the first slash where the file is read, checked or
// changed: "picture/keep-days" is the key keep-days in the section picture.
const QString kMarket = QStringLiteral("service/market");
const QString kAddress = QStringLiteral("service/address");
const QString kSize = QStringLiteral("picture/size");
const QString kKeepDays = QStringLiteral("picture/keep-days");
const QString kCatchUp = QStringLiteral("picture/catch-up");
const QString kLockScreen = QStringLiteral("wallpaper/lock-screen");
const QString kCommand = QStringLiteral("wallpaper/command");
const QString kNotifications = QStringLiteral("notifications/show");
const QString kProxy = QStringLiteral("network/proxy");
// The keys save() goes through. wanted() must give an entry for each of them, even an empty one,
// because save() looks them up with at(), which throws for a missing key. The list copies the
// strings above and so has to stay below them.
const QStringList kKeys{kMarket,     kAddress, kSize,          kKeepDays, kCatchUp,
                        kLockScreen, kCommand, kNotifications, kProxy};

// What the fields say about each key, as the file's reader takes them.
const char* const kMarketHelp = QT_TRANSLATE_NOOP("daypaper", "图片及其说明来自哪个地区的版本。");
// The marks leave plain literals, so problems_ can keep the pointers for the dialog's whole life.
const char* const kSizeHelp =
    QT_TRANSLATE_NOOP("daypaper", "服务给的尺寸、超高清、按屏幕大小，或输入如 2560x1440 的尺寸。");
const char* const kKeepDaysHelp =
    QT_TRANSLATE_NOOP("daypaper", "超过这么多天的图片文件会被删除；数据库条目保留。空：全部保留。");
const char* const kCatchUpHelp =
    QT_TRANSLATE_NOOP("daypaper", "同时补上数据库缺少的前几天的图片（最多 14 天）。");
const char* const kProxyAddressHelp =
    QT_TRANSLATE_NOOP("daypaper", "http://、https://、socks5:// 等加主机和端口。");
const char* const kProxyUserHelp = QT_TRANSLATE_NOOP("daypaper", "代理要求登录时的用户名。");
const char* const kProxyPasswordHelp = QT_TRANSLATE_NOOP("daypaper", "只发给代理，从不写进日志。");
const char* const kCommandHelp =
    QT_TRANSLATE_NOOP("daypaper", "设置壁纸的命令，图片路径作为最后一个参数；空：用桌面自己的工具。");
const char* const kAddressHelp =
    QT_TRANSLATE_NOOP("daypaper", "图片服务的 http:// 或 https:// 地址；空：默认地址。");

// The values are the positions of the entries in the proxyMode_ list; both have to be changed
// together.
enum ProxyMode { DesktopProxy, NoProxy, ProxyAddress };

// How often the desktop's proxy is asked for whether its look-up has ended.
constexpr std::chrono::milliseconds kLookUpPoll{100};

// The names are in the market's own language: "de-DE" becomes "Deutsch (Deutschland) — de-DE".
QString marketName(const QString& code) {
    const QLocale locale(code);
    return QStringLiteral("%1 (%2) — %3")
        .arg(locale.nativeLanguageName(), locale.nativeTerritoryName(), code);
}

// Knows just true, 1, false and 0, in lower case. Another word counts as if the key were absent:
// "no" for the notifications, which are on by default, leaves them on.
bool isTrue(const std::optional<QString>& value, bool byDefault) {
    if (!value) return byDefault;
    const QString word = value->trimmed();
    if (word == QLatin1String("true") || word == QLatin1String("1")) return true;
    if (word == QLatin1String("false") || word == QLatin1String("0")) return false;
    return byDefault;
}

// The value of an editable list: an item's own value, or what was typed.
QString chosenValue(const QComboBox* box) {
    // Goes by the text, since the current index of an editable list can still be that of an
    // earlier item while the user types. The shown name of the UHD item gives "UHD"; a typed
    // "2560x1440" matches no item and is returned trimmed.
    const int item = box->findText(box->currentText());
    return item >= 0 ? box->itemData(item).toString() : box->currentText().trimmed();
}

// The counterpart of chosenValue(). The else branch needs an editable list: on any other,
// setCurrentText() ignores a text that is no item.
void showValue(QComboBox* box, const QString& value) {
    const int item = box->findData(value);
    if (item >= 0) {
        box->setCurrentIndex(item);
    } else {
        box->setCurrentText(value);
    }
}

QLabel* unitLabel(const char* unit) { return new QLabel(text(unit)); }

// Why the command's program cannot be started: not installed, or not a program.
std::optional<QString> missingProgram(const QString& command) {
    // Gets an array that this function owns once parsing succeeds. Success also means at least one
    // word, so words[0] exists. An empty command or one with an unclosed quote yields no problem
    // here, as there is no program name to look for.
    gchar** words = nullptr;
    if (command.isEmpty() || !g_shell_parse_argv(command.toUtf8().constData(), nullptr, &words, nullptr)) {
        return std::nullopt;
    }
    const QString program = QString::fromUtf8(words[0]);
    g_strfreev(words);
    // A name with a slash is a path and must be an executable file; a directory can be executable
    // too, hence isFile(). Without a slash the name is searched for in PATH: for "feh --bg-fill"
    // that is "feh".
    const bool found = program.contains(u'/')
                           ? QFileInfo(program).isExecutable() && QFileInfo(program).isFile()
                           : !QStandardPaths::findExecutable(program).isEmpty();
    if (found) {
        return std::nullopt;
    }
    return text(QT_TRANSLATE_NOOP("daypaper", "找不到程序 %1")).arg(program);
}

}  // namespace

// build() has to come before load(), which writes into the widgets. It also needs
// compiledInAddress_, which is shown as the service address's placeholder.
PreferencesDialog::PreferencesDialog(QString settingsPath, QString compiledInAddress, QWidget* parent)
    : QDialog(parent), path_(std::move(settingsPath)), compiledInAddress_(std::move(compiledInAddress)) {
    setObjectName(QStringLiteral("preferences"));
    setWindowTitle(text(QT_TRANSLATE_NOOP("daypaper", "daypaper 设置")));
    build();
    load();
}

PreferencesDialog::~PreferencesDialog() {
    // A look-up of the desktop's proxy under way ends within its own bound.
    if (desktopProxy_.valid()) {
        // Only a future still holding a look-up is waited for: get() in showProxyInEffect() leaves
        // it invalid, and waiting on an invalid one is undefined.
        desktopProxy_.wait();
    }
}

// Makes the widgets without a parent and hands them to the form. The fields that can be wrong are
// entered in problems_ with their label and their help text; checkFields() passes both on whenever
// it shows or clears a problem.
QWidget* PreferencesDialog::buildPicturePage() {
    market_ = new QComboBox;
    market_->setObjectName(QStringLiteral("market"));
    // The entry with empty data stands for no market in the file: wanted() turns it into no value,
    // and load() finds it for an absent key.
    market_->addItem(text(QT_TRANSLATE_NOOP("daypaper", "由服务决定")), QString());
    for (const char* code : kMarkets) {
        market_->addItem(marketName(QLatin1String(code)), QLatin1String(code));
    }
    size_ = new QComboBox;
    size_->setObjectName(QStringLiteral("size"));
    // Editable, so that a size outside the list can be typed; chosenValue() and showValue() handle
    // both cases.
    size_->setEditable(true);
    for (const auto& [value, name] : kSizes) {
        size_->addItem(text(name), QLatin1String(value));
    }
    keepDays_ = new QLineEdit;
    keepDays_->setObjectName(QStringLiteral("keepDays"));
    keepDays_->setPlaceholderText(text(QT_TRANSLATE_NOOP("daypaper", "全部保留")));
    catchUp_ = new QLineEdit;
    catchUp_->setObjectName(QStringLiteral("catchUp"));
    catchUp_->setPlaceholderText(QStringLiteral("0"));
    lockScreen_ = new QCheckBox(text(QT_TRANSLATE_NOOP("daypaper", "锁屏也显示新图片")));
    lockScreen_->setObjectName(QStringLiteral("lockScreen"));
    notifications_ = new QCheckBox(text(QT_TRANSLATE_NOOP("daypaper", "显示通知")));
    notifications_->setObjectName(QStringLiteral("notifications"));

    auto* form = new QFormLayout;
    // An entry is needed for each field checkFields() goes through, as it uses at(). The two check
    // boxes further down have none: they cannot hold a wrong value.
    problems_[market_] = {addField(form, market_, QT_TRANSLATE_NOOP("daypaper", "市场(&M)"), kMarketHelp),
                          kMarketHelp};
    problems_[size_] = {addField(form, size_, QT_TRANSLATE_NOOP("daypaper", "尺寸(&S)"), kSizeHelp),
                        kSizeHelp};
    problems_[keepDays_] = {addField(form, keepDays_, QT_TRANSLATE_NOOP("daypaper", "保留天数(&K)"),
                                     kKeepDaysHelp, unitLabel(QT_TRANSLATE_NOOP("daypaper", "天"))),
                            kKeepDaysHelp};
    problems_[catchUp_] = {addField(form, catchUp_, QT_TRANSLATE_NOOP("daypaper", "补齐天数(&C)"),
                                    kCatchUpHelp, unitLabel(QT_TRANSLATE_NOOP("daypaper", "天"))),
                           kCatchUpHelp};
    addField(form, lockScreen_, QT_TRANSLATE_NOOP("daypaper", "锁屏(&L)"),
             QT_TRANSLATE_NOOP("daypaper", "KDE Plasma 的锁屏有自己的图片：也换成新图片。"));
    addField(form, notifications_, QT_TRANSLATE_NOOP("daypaper", "通知(&N)"),
             QT_TRANSLATE_NOOP("daypaper", "新图片和失败时在桌面上显示通知。"));
    return scrolledPage(form);
}

// The two switches here are not keys of the settings file. load() asks for their state, and save()
// changes them through setDailyTimer() and setStartAtLogin().
QWidget* PreferencesDialog::buildStartPage() {
    dailyTimer_ = new QCheckBox(text(QT_TRANSLATE_NOOP("daypaper", "每天换一张新图片")));
    dailyTimer_->setObjectName(QStringLiteral("dailyTimer"));
    timerState_ = new QLabel;
    timerState_->setObjectName(QStringLiteral("timerState"));
    timerState_->setWordWrap(true);
    // Selectable because load() may put a command here that the user has to run in a terminal.
    timerState_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    startAtLogin_ = new QCheckBox(text(QT_TRANSLATE_NOOP("daypaper", "登录时获取")));
    startAtLogin_->setObjectName(QStringLiteral("startAtLogin"));
    auto* form = new QFormLayout;
    addField(form, dailyTimer_, QT_TRANSLATE_NOOP("daypaper", "定时(&T)"),
             QT_TRANSLATE_NOOP("daypaper", "即使不打开窗口，每天（每四小时检查一次）换新图片。"));
    form->addRow(QString(), timerState_);
    addField(form, startAtLogin_, QT_TRANSLATE_NOOP("daypaper", "登录(&G)"),
             QT_TRANSLATE_NOOP("daypaper", "每次登录桌面时运行 daypaper。"));
    return scrolledPage(form);
}

// The choice of proxy, the fields of an own proxy and a line telling which proxy is in effect. The
// user name and password have fields of their own; load() takes them out of the address and
// proxyValue() puts them back in.
QWidget* PreferencesDialog::buildNetworkPage() {
    proxyMode_ = new QComboBox;
    proxyMode_->setObjectName(QStringLiteral("proxyMode"));
    // In the order of ProxyMode, which is compared with the list's current index.
    proxyMode_->addItems({text(QT_TRANSLATE_NOOP("daypaper", "桌面或环境的代理")),
                          text(QT_TRANSLATE_NOOP("daypaper", "不用代理")),
                          text(QT_TRANSLATE_NOOP("daypaper", "这个代理"))});
    proxyAddress_ = new QLineEdit;
    proxyAddress_->setObjectName(QStringLiteral("proxyAddress"));
    proxyAddress_->setPlaceholderText(QStringLiteral("http://proxy.example:3128"));
    proxyUser_ = new QLineEdit;
    proxyUser_->setObjectName(QStringLiteral("proxyUser"));
    proxyPassword_ = new QLineEdit;
    proxyPassword_->setObjectName(QStringLiteral("proxyPassword"));
    proxyPassword_->setEchoMode(QLineEdit::Password);
    showPassword_ = new QCheckBox(text(QT_TRANSLATE_NOOP("daypaper", "显示密码(&H)")));
    showPassword_->setObjectName(QStringLiteral("showPassword"));
    connect(showPassword_, &QCheckBox::toggled, this, [this](bool shown) {
        proxyPassword_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    proxyInEffect_ = new QLabel;
    proxyInEffect_->setObjectName(QStringLiteral("proxyInEffect"));
    proxyInEffect_->setWordWrap(true);
    // Started by showProxyInEffect() while a look-up is under way. Its ticks call that method
    // again on the dialog's own thread, so the worker thread never touches a widget.
    proxyLookUp_ = new QTimer(this);
    proxyLookUp_->setInterval(kLookUpPoll);
    connect(proxyLookUp_, &QTimer::timeout, this, &PreferencesDialog::showProxyInEffect);
    // Only an own proxy has an address and credentials to edit. The texts stay in the disabled
    // fields, so switching the mode back and forth loses nothing.
    const auto proxyFields = [this] {
        const bool address = proxyMode_->currentIndex() == ProxyAddress;
        for (QWidget* field : {static_cast<QWidget*>(proxyAddress_), static_cast<QWidget*>(proxyUser_),
                               static_cast<QWidget*>(proxyPassword_), static_cast<QWidget*>(showPassword_)}) {
            field->setEnabled(address);
        }
    };
    connect(proxyMode_, &QComboBox::currentIndexChanged, this, proxyFields);

    auto* form = new QFormLayout;
    addField(form, proxyMode_, QT_TRANSLATE_NOOP("daypaper", "代理(&P)"),
             QT_TRANSLATE_NOOP("daypaper", "先用这里的设置，然后是环境变量，然后是桌面的代理设置。"));
    form->addRow(QString(), proxyInEffect_);
    problems_[proxyAddress_] = {
        addField(form, proxyAddress_, QT_TRANSLATE_NOOP("daypaper", "代理地址(&A)"), kProxyAddressHelp),
        kProxyAddressHelp};
    problems_[proxyUser_] = {
        addField(form, proxyUser_, QT_TRANSLATE_NOOP("daypaper", "代理用户(&U)"), kProxyUserHelp),
        kProxyUserHelp};
    problems_[proxyPassword_] = {addField(form, proxyPassword_, QT_TRANSLATE_NOOP("daypaper", "代理密码(&W)"),
                                          kProxyPasswordHelp, showPassword_),
                                 kProxyPasswordHelp};
    // Called once by hand: the first entry became current before the signal was connected, and the
    // fields would otherwise start enabled.
    proxyFields();
    return scrolledPage(form);
}

QWidget* PreferencesDialog::buildAdvancedPage() {
    command_ = new QLineEdit;
    command_->setObjectName(QStringLiteral("wallpaperCommand"));
    auto* choose = new QPushButton(text(QT_TRANSLATE_NOOP("daypaper", "选择(&B)…")));
    choose->setObjectName(QStringLiteral("chooseCommand"));
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString program = QFileDialog::getOpenFileName(
            this, text(QT_TRANSLATE_NOOP("daypaper", "选择壁纸命令")), QStringLiteral("/usr/bin"));
        if (!program.isEmpty()) {
            // The command is later split as a shell would split it, so a path with a space has to
            // be quoted to stay one word: /opt/my tool becomes '/opt/my tool'. The result belongs
            // to the caller and is released with g_free(). It replaces the whole field, arguments
            // included.
            gchar* quoted = g_shell_quote(program.toUtf8().constData());
            command_->setText(QString::fromUtf8(quoted));
            g_free(quoted);
        }
    });
    serviceAddress_ = new QLineEdit;
    serviceAddress_->setObjectName(QStringLiteral("serviceAddress"));
    serviceAddress_->setPlaceholderText(compiledInAddress_);
    auto* form = new QFormLayout;
    problems_[command_] = {
        addField(form, command_, QT_TRANSLATE_NOOP("daypaper", "壁纸命令(&O)"), kCommandHelp, choose),
        kCommandHelp};
    problems_[serviceAddress_] = {
        addField(form, serviceAddress_, QT_TRANSLATE_NOOP("daypaper", "服务地址(&V)"), kAddressHelp),
        kAddressHelp};
    return scrolledPage(form);
}

// The fields' signals are connected only after the four pages exist, and no field is changed
// before buttons_ is made: checkFields() uses widgets of all pages and the OK and Apply buttons.
void PreferencesDialog::build() {
    auto* pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(buildPicturePage(), text(QT_TRANSLATE_NOOP("daypaper", "图片")));
    pages->addTab(buildStartPage(), text(QT_TRANSLATE_NOOP("daypaper", "启动")));
    pages->addTab(buildNetworkPage(), text(QT_TRANSLATE_NOOP("daypaper", "网络")));
    pages->addTab(buildAdvancedPage(), text(QT_TRANSLATE_NOOP("daypaper", "高级")));
    for (QLineEdit* line :
         {keepDays_, catchUp_, proxyAddress_, proxyUser_, proxyPassword_, command_, serviceAddress_}) {
        connect(line, &QLineEdit::textChanged, this, [this] { checkFields(); });
    }
    connect(size_, &QComboBox::currentTextChanged, this, [this] { checkFields(); });
    connect(proxyMode_, &QComboBox::currentIndexChanged, this, [this] { checkFields(); });
    connect(proxyMode_, &QComboBox::currentIndexChanged, this, &PreferencesDialog::showProxyInEffect);
    connect(proxyAddress_, &QLineEdit::textChanged, this, &PreferencesDialog::showProxyInEffect);
    // The service's address matters here too: both the environment's and the desktop's proxy are
    // looked up for it.
    connect(serviceAddress_, &QLineEdit::textChanged, this, &PreferencesDialog::showProxyInEffect);

    problem_ = new QLabel;
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setWordWrap(true);
    problem_->setAccessibleName(text(QT_TRANSLATE_NOOP("daypaper", "问题")));
    problem_->hide();
    reload_ = new QPushButton(text(QT_TRANSLATE_NOOP("daypaper", "重新载入(&R)")));
    reload_->setObjectName(QStringLiteral("reload"));
    reload_->hide();
    connect(reload_, &QPushButton::clicked, this, [this] {
        load();
        say({});
    });
    buttons_ =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel |
                             QDialogButtonBox::RestoreDefaults | QDialogButtonBox::Help);
    buttons_->setObjectName(QStringLiteral("buttons"));
    // OK goes through accept(), which closes the dialog only if apply() succeeded. The Apply
    // button calls apply() directly and leaves the dialog open.
    connect(buttons_, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &PreferencesDialog::reject);
    connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { apply(); });
    connect(buttons_->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            &PreferencesDialog::restoreDefaults);
    connect(buttons_, &QDialogButtonBox::helpRequested, this, [this] {
        if (!QDesktopServices::openUrl(QUrl(QStringLiteral("man:daypaper(1)")))) {
            say(text(QT_TRANSLATE_NOOP("daypaper", "无法打开帮助：请在终端运行 man daypaper。")));
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addWidget(problem_);
    layout->addWidget(reload_);
    layout->addWidget(buttons_);
    // As large as the pages want, never larger than the screen: they scroll there.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Nine tenths of the space that panels leave free: at most 1728 by 972 pixels of 1920 by
        // 1080.
        const QSize room = screen->availableSize() * 9 / 10;
        resize(sizeHint().boundedTo(room));
    }
}

// Fills the fields from the file and the system and makes that state the one save() compares with.
// It also serves the reload button, so it has to set each field whatever it held before. The
// setters fire the change signals on the way, with the fields only partly filled; the calls at the
// end settle the result.
void PreferencesDialog::load() {
    try {
        loadedBytes_ = readSettingsBytes(path_);
    } catch (...) {
        // The fields then show the defaults, as for an empty file. If the file has content and can
        // be read later, apply() sees that it differs from these empty bytes and writes nothing.
        loadedBytes_.clear();
        say(currentErrorReason());
    }
    const SettingsText file(loadedBytes_);
    if (const auto why = file.unreadable()) {
        // Never edited as if it were used: the user is told what to fix.
        say(QStringLiteral("%1: %2").arg(path_, *why));
    }
    // Splits at the first slash: "wallpaper/lock-screen" asks for lock-screen in the section
    // wallpaper.
    const auto value = [&file](const QString& key) {
        return file.value(key.section(u'/', 0, 0), key.section(u'/', 1));
    };

    // A market the list does not name is the user's own: shown as it is.
    const QString chosen = value(kMarket).value_or(QString()).trimmed();
    // Without the added item findData() would give -1, the list would show nothing, and the user's
    // market would be lost from the values. A second load() finds the item and adds no duplicate.
    if (market_->findData(chosen) < 0) {
        market_->addItem(chosen, chosen);
    }
    market_->setCurrentIndex(market_->findData(chosen));
    // An absent key means "archive", just as wanted() turns "archive" back into no value.
    showValue(size_, value(kSize).value_or(QStringLiteral("archive")).trimmed());
    keepDays_->setText(value(kKeepDays).value_or(QString()).trimmed());
    catchUp_->setText(value(kCatchUp).value_or(QString()).trimmed());
    lockScreen_->setChecked(isTrue(value(kLockScreen), false));
    // Only KDE Plasma's lock screen has a picture of its own; one set elsewhere can be
    // turned off.
    const bool plasma =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("KDE"), Qt::CaseInsensitive);
    lockScreen_->setEnabled(plasma || lockScreen_->isChecked());
    notifications_->setChecked(isTrue(value(kNotifications), true));
    const std::optional<QString> proxy = value(kProxy);
    // Emptied first, as two of the three branches below do not touch them: after a reload, an
    // earlier proxy's credentials would otherwise remain.
    proxyAddress_->clear();
    proxyUser_->clear();
    proxyPassword_->clear();
    if (!proxy) {
        proxyMode_->setCurrentIndex(DesktopProxy);
    } else if (proxy->trimmed() == QLatin1String("none")) {
        proxyMode_->setCurrentIndex(NoProxy);
    } else {
        proxyMode_->setCurrentIndex(ProxyAddress);
        // Read as libcurl reads it: without a scheme, an http proxy. The credentials go
        // to their own fields, never into the address.
        const QString written = proxy->trimmed();
        const bool schemeless = !written.contains(QLatin1String("://"));
        QUrl url(schemeless ? QStringLiteral("http://") + written : written);
        proxyUser_->setText(url.userName(QUrl::FullyDecoded));
        proxyPassword_->setText(url.password(QUrl::FullyDecoded));
        url.setUserInfo({});
        // An address QUrl cannot parse is kept as written, so that the user can mend it, but with
        // its credentials removed.
        const QString address = url.isValid() ? url.toString() : platform::withoutUserInfo(written);
        proxyAddress_->setText(schemeless && address.startsWith(QLatin1String("http://")) ? address.mid(7)
                                                                                          : address);
    }
    command_->setText(value(kCommand).value_or(QString()));
    serviceAddress_->setText(value(kAddress).value_or(QString()).trimmed());
    const TimerState timer = dailyTimerState();
    // Any state but On counts as off. Where the timer is not installed the box is also disabled,
    // so save() finds no change to make.
    timerOn_ = timer == TimerState::On;
    dailyTimer_->setChecked(timerOn_);
    dailyTimer_->setEnabled(timer != TimerState::NotInstalled);
    timerState_->setText(
        timer == TimerState::NotInstalled
            ? text(QT_TRANSLATE_NOOP(
                  "daypaper",
                  "每日定时器未安装：从源码安装时运行 cmake --install build/release --prefix "
                  "~/.local --component timer，或安装 daypaper 软件包。"))
            : QString());
    timerState_->setVisible(timer == TimerState::NotInstalled);
    // Kept apart from the box: save() compares the two and goes back to this state when a later
    // step fails.
    loginOn_ = startsAtLogin();
    startAtLogin_->setChecked(loginOn_);
    // What the fields show now is what counts as unchanged.
    loaded_ = wanted();
    // Called explicitly, because a setter that changes nothing sends no signal: a load into empty
    // fields from an empty file could otherwise leave both the marks and the proxy line unset.
    checkFields();
    showProxyInEffect();
}

// Changes the fields only; nothing is written before OK or Apply. The values chosen are those
// wanted() turns into no value. Both switches on the start page stay as they are, and so do the
// texts of an own proxy, which no longer count once the mode is DesktopProxy.
void PreferencesDialog::restoreDefaults() {
    market_->setCurrentIndex(market_->findData(QString()));
    showValue(size_, QStringLiteral("archive"));
    keepDays_->clear();
    catchUp_->clear();
    lockScreen_->setChecked(false);
    notifications_->setChecked(true);
    proxyMode_->setCurrentIndex(DesktopProxy);
    command_->clear();
    serviceAddress_->clear();
}

QString PreferencesDialog::proxyValue() const {
    QUrl url(proxyAddress_->text().trimmed());
    // Any character: percent-encoded where an address needs it.
    if (!proxyUser_->text().isEmpty()) {
        // A password without a user name is left out here; checkFields() reports that case before
        // anything is saved.
        url.setUserName(proxyUser_->text(), QUrl::DecodedMode);
        url.setPassword(proxyPassword_->text(), QUrl::DecodedMode);
    }
    return url.toString(QUrl::FullyEncoded);
}

// Translates the fields into the file's values. No value means the default, so a default is not
// spelled out in the file. load(), checkFields() and save() all go by this one translation, which
// is why comparing two of its results shows exactly what the user changed.
std::map<QString, std::optional<QString>> PreferencesDialog::wanted() const {
    std::map<QString, std::optional<QString>> values;
    const auto unlessEmpty = [](const QString& value) {
        return value.isEmpty() ? std::nullopt : std::optional(value);
    };
    values[kMarket] = unlessEmpty(market_->currentData().toString());
    const QString size = chosenValue(size_);
    // An emptied size box gives an empty value, not an absent one, so checkFields() passes it to
    // settingProblem().
    values[kSize] = size == QLatin1String("archive") ? std::nullopt : std::optional(size);
    values[kKeepDays] = unlessEmpty(keepDays_->text().trimmed());
    const QString catchUp = catchUp_->text().trimmed();
    // An empty field and "0" both mean no earlier days and become the same absent value, so
    // changing one into the other is no change.
    values[kCatchUp] = catchUp == QLatin1String("0") ? std::nullopt : unlessEmpty(catchUp);
    values[kLockScreen] = lockScreen_->isChecked() ? std::optional(QStringLiteral("true")) : std::nullopt;
    // On is the default, so only "false" is ever given.
    values[kNotifications] =
        notifications_->isChecked() ? std::nullopt : std::optional(QStringLiteral("false"));
    switch (proxyMode_->currentIndex()) {
    case NoProxy:
        values[kProxy] = QStringLiteral("none");
        break;
    case ProxyAddress:
        values[kProxy] = proxyValue();
        break;
    default:
        values[kProxy] = std::nullopt;
    }
    values[kCommand] = unlessEmpty(command_->text().trimmed());
    values[kAddress] = unlessEmpty(serviceAddress_->text().trimmed());
    return values;
}

// Returns true when something is wrong, not when all is well. It marks the problems at their
// fields, clears the marks of the others and enables OK and Apply only if there is no problem.
// With focusFirst, as apply() calls it, it also takes the user to the first problem.
bool PreferencesDialog::checkFields(bool focusFirst) {
    const std::map<QString, std::optional<QString>> values = wanted();
    // An absent value is a default and has nothing to check.
    const auto problemOf = [&values](const QString& key) -> std::optional<QString> {
        const std::optional<QString>& value = values.at(key);
        return value ? settingProblem(key.section(u'/', 0, 0), key.section(u'/', 1), *value) : std::nullopt;
    };
    std::optional<QString> command = problemOf(kCommand);
    if (!command) {
        // Looked for only when the value itself has no problem, so that the more basic reason is
        // the one shown. The result depends on the installed programs and can change without an
        // edit.
        command = missingProgram(command_->text().trimmed());
    }
    std::optional<QString> proxyAddress;
    std::optional<QString> proxyPassword;
    // In the other modes the proxy fields are disabled and their texts unused, so a mistake left
    // in them must not lock the buttons.
    if (proxyMode_->currentIndex() == ProxyAddress) {
        // The address alone: a password is never shown, not even in a reason.
        proxyAddress = QUrl(proxyAddress_->text().trimmed()).userInfo().isEmpty()
                           ? problemOf(kProxy)
                           : text(QT_TRANSLATE_NOOP("daypaper", "用户名和密码放在它们自己的栏里"));
        // proxyValue() would silently drop such a password.
        if (proxyUser_->text().isEmpty() && !proxyPassword_->text().isEmpty()) {
            proxyPassword = text(QT_TRANSLATE_NOOP("daypaper", "有密码就要有用户名"));
        }
    }
    // In the order of the pages.
    const std::pair<QWidget*, std::optional<QString>> found[] = {
        {market_, problemOf(kMarket)},          {size_, problemOf(kSize)},
        {keepDays_, problemOf(kKeepDays)},      {catchUp_, problemOf(kCatchUp)},
        {proxyAddress_, proxyAddress},          {proxyUser_, std::nullopt},
        {proxyPassword_, proxyPassword},        {command_, command},
        {serviceAddress_, problemOf(kAddress)},
    };
    QWidget* first = nullptr;
    for (const auto& [field, problem] : found) {
        const FieldProblem& shown = problems_.at(field);
        // Called for fields without a problem too, with an empty text, so that an earlier mark
        // gives way to the help text.
        showProblem(field, shown.label, problem.value_or(QString()), shown.what);
        if (problem && !first) {
            first = field;
        }
    }
    for (QPushButton* button :
         {buttons_->button(QDialogButtonBox::Ok), buttons_->button(QDialogButtonBox::Apply)}) {
        button->setEnabled(!first);
    }
    if (first && focusFirst) {
        auto* pages = findChild<QTabWidget*>(QStringLiteral("pages"));
        for (int index = 0; index < pages->count(); ++index) {
            // The field's page has to be in front before setFocus(): a widget on a hidden page
            // cannot take the focus. The field sits deeper inside the page, hence the search by
            // ancestor.
            if (pages->widget(index)->isAncestorOf(first)) {
                pages->setCurrentIndex(index);
            }
        }
        first->setFocus();
    }
    return first != nullptr;
}

// Goes through the sources in order of precedence: the mode chosen here, the environment, then the
// desktop. The first two are answered at once; the desktop's answer comes from a worker thread,
// and this method is called again by proxyLookUp_ until it is there. Addresses are shown without
// their credentials.
void PreferencesDialog::showProxyInEffect() {
    const auto show = [this](const QString& what) {
        proxyInEffect_->setText(text(QT_TRANSLATE_NOOP("daypaper", "现在生效：%1")).arg(what));
    };
    // The address as typed, not as saved, so the line follows the user's edits.
    const QString service =
        serviceAddress_->text().trimmed().isEmpty() ? compiledInAddress_ : serviceAddress_->text().trimmed();
    switch (proxyMode_->currentIndex()) {
    case NoProxy:
        show(text(QT_TRANSLATE_NOOP("daypaper", "直接连接")));
        return;
    case ProxyAddress:
        show(text(QT_TRANSLATE_NOOP("daypaper", "这个代理 %1"))
                 .arg(platform::withoutUserInfo(proxyAddress_->text().trimmed())));
        return;
    default:
        break;
    }
    // A null result means that no variable of the environment applies to this service, and the
    // desktop is asked next.
    if (const char* variable = harvest::environmentProxyName(service)) {
        show(text(QT_TRANSLATE_NOOP("daypaper", "环境变量 %1 的代理 %2"))
                 .arg(QLatin1String(variable), platform::withoutUserInfo(qEnvironmentVariable(variable))));
        return;
    }
    // The answer is kept together with the address it was asked for. desktopProxyFound_ has two
    // levels: empty means not looked up yet, while an empty value inside it means looked up and no
    // proxy found.
    if (!desktopProxyFound_ || desktopProxyFor_ != service) {
        // Looked up on a thread of its own: a PAC script may take seconds.
        if (!desktopProxy_.valid()) {
            desktopProxyFor_ = service;
            // std::launch::async is needed: a deferred call would never become ready by polling.
            // The address is captured by value, so the thread uses nothing of the dialog.
            desktopProxy_ =
                std::async(std::launch::async, [service] { return harvest::desktopProxy(service); });
        }
        // A wait of zero seconds only asks for the state and does not hold up the window.
        if (desktopProxy_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            show(text(QT_TRANSLATE_NOOP("daypaper", "正在查找桌面的代理…")));
            proxyLookUp_->start();
            return;
        }
        proxyLookUp_->stop();
        try {
            // get() throws here what the look-up threw on its thread. It also leaves the future
            // invalid, which lets the next look-up start.
            desktopProxyFound_ = desktopProxy_.get();
        } catch (...) {
            // Said in the log; the line says what the program then does: connect directly.
            qCWarning(harvest::lcHarvest).noquote()
                << "the desktop's proxy was not found:" << platform::logText(currentErrorReason());
            // Counts as looked up with no proxy found, so a failure is not tried again for the
            // same address.
            desktopProxyFound_ = std::optional<QByteArray>();
        }
        if (desktopProxyFor_ != service) {
            // The finished future is gone by now, so this call starts a look-up for the present
            // address.
            showProxyInEffect();  // the address changed meanwhile
            return;
        }
    }
    // Never empty here: it was either kept from an earlier call or set just above.
    const std::optional<QByteArray>& found = *desktopProxyFound_;
    show(found ? text(QT_TRANSLATE_NOOP("daypaper", "桌面的代理 %1"))
                     .arg(platform::withoutUserInfo(QString::fromUtf8(*found)))
               : text(QT_TRANSLATE_NOOP("daypaper", "直接连接（桌面没有设置代理）")));
}

// An empty text hides the line. The reload button is set anew on each call, so a later message
// withdraws an earlier offer to reload.
void PreferencesDialog::say(const QString& problem, bool offerReload) {
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
    reload_->setVisible(offerReload);
}

// Returns no value on success, otherwise the sentence to show. The file's text is changed in
// memory first, then the timer, the start at login and the file follow. apply() calls it after
// checking the fields and comparing the file with loadedBytes_, since the edit starts from those
// bytes.
std::optional<QString> PreferencesDialog::save() {
    const std::map<QString, std::optional<QString>> values = wanted();
    SettingsText file(loadedBytes_);
    bool changed = false;
    for (const QString& key : kKeys) {
        // Compares field states, not the file's text. If the file says "true" for the
        // notifications, both sides have no value, and the line is left as the user wrote it.
        if (values.at(key) != loaded_.at(key)) {
            // A file the program does not read refuses every change, with its reason.
            try {
                file.setValue(key.section(u'/', 0, 0), key.section(u'/', 1), values.at(key));
            } catch (...) {
                // Returns before either switch is touched, so there is nothing to undo.
                return text(QT_TRANSLATE_NOOP("daypaper", "设置未保存：")) +
                       platform::withoutUserInfo(currentErrorReason());
            }
            changed = true;
        }
    }
    // The switches first, the file last: whichever step fails, the ones done before it
    // are undone, so that nothing is half applied.
    const bool timer = dailyTimer_->isChecked();
    const bool login = startAtLogin_->isChecked();
    // What was undone, or, where undoing failed too, what still stands changed.
    QStringList undoFailures;
    // Takes the result of an undo step. The arguments are evaluated first, so the switch has been
    // set back, or has failed to be, when this runs.
    const auto undo = [&undoFailures](const char* what, const std::optional<QString>& failure) {
        if (failure) {
            undoFailures << text(what).arg(*failure);
        }
    };
    const auto undoTimer = [&] {
        // Only a switch this call has changed is set back.
        if (timer != timerOn_) {
            undo(QT_TRANSLATE_NOOP("daypaper", "每日定时器未能恢复：%1"), setDailyTimer(timerOn_));
        }
    };
    // Must be called after the undo steps: it says that nothing has changed only if none of them
    // left a failure.
    const auto outcome = [&undoFailures](const QString& reason) {
        return reason + u' ' +
               (undoFailures.isEmpty() ? text(QT_TRANSLATE_NOOP("daypaper", "什么都没有改变。"))
                                       : undoFailures.join(u' '));
    };
    if (timer != timerOn_) {
        if (const auto failure = setDailyTimer(timer)) {
            return outcome(text(QT_TRANSLATE_NOOP("daypaper", "每日定时器未改变：%1")).arg(*failure));
        }
    }
    if (login != loginOn_) {
        if (const auto failure = setStartAtLogin(login)) {
            undoTimer();
            return outcome(text(QT_TRANSLATE_NOOP("daypaper", "登录时启动未改变：%1")).arg(*failure));
        }
    }
    // A change of the switches alone leaves the file unwritten.
    if (changed) {
        try {
            writeSettingsBytes(path_, file);
        } catch (...) {
            const QString reason = platform::withoutUserInfo(currentErrorReason());
            // Undone in reverse order, the start at login before the timer. The conditions match
            // those above, so only steps that were taken are taken back.
            if (login != loginOn_) {
                undo(QT_TRANSLATE_NOOP("daypaper", "登录时启动未能恢复：%1"), setStartAtLogin(loginOn_));
            }
            undoTimer();
            return outcome(text(QT_TRANSLATE_NOOP("daypaper", "设置未保存：")) + reason);
        }
    }
    // Reached only when all steps succeeded. After a failure the old snapshot stays, so the user's
    // changes still count as changes and can be applied again.
    loadedBytes_ = file.bytes();
    loaded_ = values;
    timerOn_ = timer;
    loginOn_ = login;
    return std::nullopt;
}

// Returns whether all was saved; on failure the reason is on display and the fields keep the
// user's input.
bool PreferencesDialog::apply() {
    // Checked again although the buttons are locked while there is a problem: a command's program
    // may have been removed since the last edit.
    if (checkFields(true)) {
        return false;
    }
    QByteArray now;
    try {
        now = readSettingsBytes(path_);
    } catch (...) {
        say(currentErrorReason());
        return false;
    }
    // Compares the bytes, so even a changed comment counts. Saving would write the text made from
    // the old bytes and wipe out the other program's change.
    if (now != loadedBytes_) {
        say(text(QT_TRANSLATE_NOOP(
                "daypaper", "另一个程序在此窗口打开时修改了设置文件，此处的更改未保存。重新载入后再更改。")),
            true);
        return false;
    }
    if (const auto failure = save()) {
        say(*failure);
        return false;
    }
    say({});
    // Sent after the snapshot is renewed and the old message cleared, and also when nothing
    // differed.
    Q_EMIT settingsWritten();
    return true;
}

// Stays open when apply() fails, so that the user can read the reason and correct the input.
void PreferencesDialog::accept() {
    if (apply()) {
        QDialog::accept();
    }
}

}  // namespace daypaper::app
