#include "app/PreferencesDialog.h"

#include "app/Settings.h"
#include "app/StartSwitches.h"
#include "platform/AddressMask.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace daypaper::app {

namespace {

// The markets the archive serves.
const char* const kMarkets[] = {"zh-CN", "en-US", "en-GB", "en-CA", "en-AU", "en-IN", "ja-JP",
                                "de-DE", "fr-FR", "fr-CA", "es-ES", "it-IT", "pt-BR"};

QString text(const char* source) { return QCoreApplication::translate("daypaper", source); }

const QString kMarket = QStringLiteral("service/market");
const QString kAddress = QStringLiteral("service/address");
const QString kSize = QStringLiteral("picture/size");
const QString kKeepDays = QStringLiteral("picture/keep-days");
const QString kCatchUp = QStringLiteral("picture/catch-up");
const QString kLockScreen = QStringLiteral("wallpaper/lock-screen");
const QString kCommand = QStringLiteral("wallpaper/command");
const QString kNotifications = QStringLiteral("notifications/show");
const QString kProxy = QStringLiteral("network/proxy");
const QStringList kKeys{kMarket,     kAddress, kSize,          kKeepDays, kCatchUp,
                        kLockScreen, kCommand, kNotifications, kProxy};

enum ProxyMode { DesktopProxy, NoProxy, ProxyAddress };

QString marketName(const QString& code) {
    const QLocale locale(code);
    return QStringLiteral("%1 (%2) — %3")
        .arg(locale.nativeLanguageName(), locale.nativeTerritoryName(), code);
}

bool isTrue(const std::optional<QString>& value, bool byDefault) {
    if (!value) return byDefault;
    const QString word = value->trimmed();
    if (word == QLatin1String("true") || word == QLatin1String("1")) return true;
    if (word == QLatin1String("false") || word == QLatin1String("0")) return false;
    return byDefault;
}

// A field with its name (what a screen reader reads) and a line saying what it does.
void addField(QFormLayout* form, QWidget* field, const char* name, const char* what) {
    auto* label = new QLabel(text(name));
    label->setBuddy(field);
    field->setAccessibleName(text(name).remove(u'&'));
    field->setAccessibleDescription(text(what));
    auto* column = new QWidget;
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(field);
    auto* description = new QLabel(text(what));
    // One line each: the dialog is as wide as its longest, never cut.
    description->setEnabled(false);  // drawn as a quieter line
    lines->addWidget(description);
    form->addRow(label, column);
}

}  // namespace

PreferencesDialog::PreferencesDialog(QString settingsPath, QString compiledInAddress, QWidget* parent)
    : QDialog(parent), path_(std::move(settingsPath)), compiledInAddress_(std::move(compiledInAddress)) {
    setObjectName(QStringLiteral("preferences"));
    setWindowTitle(text(QT_TRANSLATE_NOOP("daypaper", "daypaper 设置")));
    build();
    load();
}

void PreferencesDialog::build() {
    market_ = new QComboBox;
    market_->setObjectName(QStringLiteral("market"));
    market_->addItem(text(QT_TRANSLATE_NOOP("daypaper", "由服务决定")), QString());
    for (const char* code : kMarkets) {
        market_->addItem(marketName(QLatin1String(code)), QLatin1String(code));
    }
    size_ = new QComboBox;
    size_->setObjectName(QStringLiteral("size"));
    size_->setEditable(true);
    size_->addItems({QStringLiteral("archive"), QStringLiteral("UHD"), QStringLiteral("screen")});
    keepDays_ = new QSpinBox;
    keepDays_->setObjectName(QStringLiteral("keepDays"));
    keepDays_->setRange(0, 3650);
    keepDays_->setSpecialValueText(text(QT_TRANSLATE_NOOP("daypaper", "全部保留")));
    catchUp_ = new QSpinBox;
    catchUp_->setObjectName(QStringLiteral("catchUp"));
    catchUp_->setRange(0, 14);
    lockScreen_ = new QCheckBox(text(QT_TRANSLATE_NOOP("daypaper", "锁屏也显示新图片")));
    lockScreen_->setObjectName(QStringLiteral("lockScreen"));
    notifications_ = new QCheckBox(text(QT_TRANSLATE_NOOP("daypaper", "显示通知")));
    notifications_->setObjectName(QStringLiteral("notifications"));
    proxyMode_ = new QComboBox;
    proxyMode_->setObjectName(QStringLiteral("proxyMode"));
    proxyMode_->addItems({text(QT_TRANSLATE_NOOP("daypaper", "桌面或环境的代理")),
                          text(QT_TRANSLATE_NOOP("daypaper", "不用代理")),
                          text(QT_TRANSLATE_NOOP("daypaper", "这个代理"))});
    proxyAddress_ = new QLineEdit;
    proxyAddress_->setObjectName(QStringLiteral("proxyAddress"));
    proxyAddress_->setPlaceholderText(QStringLiteral("http://proxy.example:3128"));
    proxyPassword_ = new QLineEdit;
    proxyPassword_->setObjectName(QStringLiteral("proxyPassword"));
    proxyPassword_->setEchoMode(QLineEdit::Password);
    const auto proxyFields = [this] {
        const bool address = proxyMode_->currentIndex() == ProxyAddress;
        proxyAddress_->setEnabled(address);
        proxyPassword_->setEnabled(address);
    };
    connect(proxyMode_, &QComboBox::currentIndexChanged, this, proxyFields);
    command_ = new QLineEdit;
    command_->setObjectName(QStringLiteral("wallpaperCommand"));
    serviceAddress_ = new QLineEdit;
    serviceAddress_->setObjectName(QStringLiteral("serviceAddress"));
    serviceAddress_->setPlaceholderText(compiledInAddress_);
    dailyTimer_ = new QCheckBox(text(QT_TRANSLATE_NOOP("daypaper", "每天换一张新图片")));
    dailyTimer_->setObjectName(QStringLiteral("dailyTimer"));
    startAtLogin_ = new QCheckBox(text(QT_TRANSLATE_NOOP("daypaper", "登录时获取")));
    startAtLogin_->setObjectName(QStringLiteral("startAtLogin"));

    auto* picture = new QFormLayout;
    addField(picture, market_, QT_TRANSLATE_NOOP("daypaper", "市场(&M)"),
             QT_TRANSLATE_NOOP("daypaper", "图片及其说明来自哪个地区的版本。"));
    addField(picture, size_, QT_TRANSLATE_NOOP("daypaper", "尺寸(&S)"),
             QT_TRANSLATE_NOOP("daypaper", "archive：服务给的尺寸；UHD；screen：按屏幕；或如 2560x1440。"));
    addField(picture, keepDays_, QT_TRANSLATE_NOOP("daypaper", "保留天数(&K)"),
             QT_TRANSLATE_NOOP("daypaper", "超过这么多天的图片文件会被删除；数据库条目保留。"));
    addField(picture, catchUp_, QT_TRANSLATE_NOOP("daypaper", "补齐天数(&C)"),
             QT_TRANSLATE_NOOP("daypaper", "同时补上数据库缺少的前几天的图片（最多 14 天）。"));
    addField(picture, lockScreen_, QT_TRANSLATE_NOOP("daypaper", "锁屏(&L)"),
             QT_TRANSLATE_NOOP("daypaper", "KDE Plasma 的锁屏有自己的图片：也换成新图片。"));
    addField(picture, notifications_, QT_TRANSLATE_NOOP("daypaper", "通知(&N)"),
             QT_TRANSLATE_NOOP("daypaper", "新图片和失败时在桌面上显示通知。"));
    addField(picture, dailyTimer_, QT_TRANSLATE_NOOP("daypaper", "定时(&T)"),
             QT_TRANSLATE_NOOP("daypaper", "即使不打开窗口，每天（每四小时检查一次）换新图片。"));
    addField(picture, startAtLogin_, QT_TRANSLATE_NOOP("daypaper", "登录(&G)"),
             QT_TRANSLATE_NOOP("daypaper", "每次登录桌面时运行 daypaper。"));
    auto* network = new QFormLayout;
    addField(network, proxyMode_, QT_TRANSLATE_NOOP("daypaper", "代理(&P)"),
             QT_TRANSLATE_NOOP("daypaper", "先用这里的设置，然后是环境变量，然后是桌面的代理设置。"));
    addField(network, proxyAddress_, QT_TRANSLATE_NOOP("daypaper", "代理地址(&A)"),
             QT_TRANSLATE_NOOP("daypaper", "http://、https://、socks5:// 等加主机和端口。"));
    addField(network, proxyPassword_, QT_TRANSLATE_NOOP("daypaper", "代理密码(&W)"),
             QT_TRANSLATE_NOOP("daypaper", "只发给代理，从不写进日志。"));
    auto* advanced = new QGroupBox(text(QT_TRANSLATE_NOOP("daypaper", "高级")));
    advanced->setObjectName(QStringLiteral("advanced"));
    auto* advancedForm = new QFormLayout(advanced);
    addField(
        advancedForm, command_, QT_TRANSLATE_NOOP("daypaper", "壁纸命令(&O)"),
        QT_TRANSLATE_NOOP("daypaper", "设置壁纸的命令，图片路径作为最后一个参数；空：用桌面自己的工具。"));
    addField(advancedForm, serviceAddress_, QT_TRANSLATE_NOOP("daypaper", "服务地址(&V)"),
             QT_TRANSLATE_NOOP("daypaper", "图片服务的 http:// 或 https:// 地址；空：默认地址。"));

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
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PreferencesDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(picture);
    layout->addLayout(network);
    layout->addWidget(advanced);
    layout->addWidget(problem_);
    layout->addWidget(reload_);
    layout->addWidget(buttons);
    proxyFields();
}

void PreferencesDialog::load() {
    try {
        loadedBytes_ = readSettingsBytes(path_);
    } catch (...) {
        loadedBytes_.clear();
        say(currentErrorReason());
    }
    const SettingsText file(loadedBytes_);
    if (const auto why = file.unreadable()) {
        // Never edited as if it were used: the user is told what to fix.
        say(QStringLiteral("%1: %2").arg(path_, *why));
    }
    const auto value = [&file](const QString& key) {
        return file.value(key.section(u'/', 0, 0), key.section(u'/', 1));
    };

    // A market the list does not name is the user's own: shown as it is.
    const QString chosen = value(kMarket).value_or(QString()).trimmed();
    if (market_->findData(chosen) < 0) {
        market_->addItem(chosen, chosen);
    }
    market_->setCurrentIndex(market_->findData(chosen));
    size_->setCurrentText(value(kSize).value_or(QStringLiteral("archive")).trimmed());
    keepDays_->setValue(std::max(value(kKeepDays).value_or(QString()).trimmed().toInt(), 0));
    catchUp_->setValue(value(kCatchUp).value_or(QString()).trimmed().toInt());
    lockScreen_->setChecked(isTrue(value(kLockScreen), false));
    // Only KDE Plasma's lock screen has a picture of its own; one set elsewhere can be
    // turned off.
    const bool plasma =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("KDE"), Qt::CaseInsensitive);
    lockScreen_->setEnabled(plasma || lockScreen_->isChecked());
    notifications_->setChecked(isTrue(value(kNotifications), true));
    const std::optional<QString> proxy = value(kProxy);
    proxyAddress_->clear();
    proxyPassword_->clear();
    if (!proxy) {
        proxyMode_->setCurrentIndex(DesktopProxy);
    } else if (proxy->trimmed() == QLatin1String("none")) {
        proxyMode_->setCurrentIndex(NoProxy);
    } else {
        proxyMode_->setCurrentIndex(ProxyAddress);
        QUrl url(proxy->trimmed());
        proxyPassword_->setText(url.password());
        url.setPassword({});
        proxyAddress_->setText(url.isValid() ? url.toString() : proxy->trimmed());
    }
    command_->setText(value(kCommand).value_or(QString()));
    serviceAddress_->setText(value(kAddress).value_or(QString()).trimmed());
    const TimerState timer = dailyTimerState();
    timerOn_ = timer == TimerState::On;
    dailyTimer_->setChecked(timerOn_);
    dailyTimer_->setEnabled(timer != TimerState::NotInstalled);
    loginOn_ = startsAtLogin();
    startAtLogin_->setChecked(loginOn_);
    // What the fields show now is what counts as unchanged.
    loaded_ = wanted();
}

std::map<QString, std::optional<QString>> PreferencesDialog::wanted() const {
    std::map<QString, std::optional<QString>> values;
    const QString market = market_->currentData().toString();
    values[kMarket] = market.isEmpty() ? std::nullopt : std::optional(market);
    const QString size = size_->currentText().trimmed();
    values[kSize] = size == QLatin1String("archive") ? std::nullopt : std::optional(size);
    values[kKeepDays] =
        keepDays_->value() == 0 ? std::nullopt : std::optional(QString::number(keepDays_->value()));
    values[kCatchUp] =
        catchUp_->value() == 0 ? std::nullopt : std::optional(QString::number(catchUp_->value()));
    values[kLockScreen] = lockScreen_->isChecked() ? std::optional(QStringLiteral("true")) : std::nullopt;
    values[kNotifications] =
        notifications_->isChecked() ? std::nullopt : std::optional(QStringLiteral("false"));
    switch (proxyMode_->currentIndex()) {
    case NoProxy:
        values[kProxy] = QStringLiteral("none");
        break;
    case ProxyAddress: {
        QUrl url(proxyAddress_->text().trimmed());
        if (!proxyPassword_->text().isEmpty()) url.setPassword(proxyPassword_->text());
        values[kProxy] = url.toString();
        break;
    }
    default:
        values[kProxy] = std::nullopt;
    }
    const QString command = command_->text().trimmed();
    values[kCommand] = command.isEmpty() ? std::nullopt : std::optional(command);
    const QString address = serviceAddress_->text().trimmed();
    values[kAddress] = address.isEmpty() ? std::nullopt : std::optional(address);
    return values;
}

bool PreferencesDialog::refused() {
    const QMap<QString, QWidget*> fields{
        {kMarket, market_},      {kSize, size_},       {kKeepDays, keepDays_},     {kCatchUp, catchUp_},
        {kProxy, proxyAddress_}, {kCommand, command_}, {kAddress, serviceAddress_}};
    const std::map<QString, std::optional<QString>> values = wanted();
    for (const QString& key : kKeys) {
        const std::optional<QString>& value = values.at(key);
        if (!value || !fields.contains(key)) continue;
        if (const auto problem = settingProblem(key.section(u'/', 0, 0), key.section(u'/', 1), *value)) {
            // A proxy's password is never shown, not even in the reason.
            say(QStringLiteral("%1: %2").arg(fields[key]->accessibleName(), *problem));
            fields[key]->setFocus();
            return true;
        }
    }
    return false;
}

void PreferencesDialog::say(const QString& problem, bool offerReload) {
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
    reload_->setVisible(offerReload);
}

std::optional<QString> PreferencesDialog::save() {
    const std::map<QString, std::optional<QString>> values = wanted();
    SettingsText file(loadedBytes_);
    try {
        // A file the program does not read refuses every change, with its reason.
        bool changed = false;
        for (const QString& key : kKeys) {
            if (values.at(key) != loaded_.at(key)) {
                file.setValue(key.section(u'/', 0, 0), key.section(u'/', 1), values.at(key));
                changed = true;
            }
        }
        if (changed) {
            writeSettingsBytes(path_, file);
        }
    } catch (...) {
        return text(QT_TRANSLATE_NOOP("daypaper", "设置未保存：")) +
               platform::withoutUserInfo(currentErrorReason());
    }
    loadedBytes_ = file.bytes();
    loaded_ = values;
    if (dailyTimer_->isChecked() != timerOn_) {
        if (const auto failure = setDailyTimer(dailyTimer_->isChecked())) return *failure;
        timerOn_ = dailyTimer_->isChecked();
    }
    if (startAtLogin_->isChecked() != loginOn_) {
        if (const auto failure = setStartAtLogin(startAtLogin_->isChecked())) return *failure;
        loginOn_ = startAtLogin_->isChecked();
    }
    return std::nullopt;
}

void PreferencesDialog::accept() {
    if (refused()) {
        return;
    }
    QByteArray now;
    try {
        now = readSettingsBytes(path_);
    } catch (...) {
        say(currentErrorReason());
        return;
    }
    if (now != loadedBytes_) {
        say(text(QT_TRANSLATE_NOOP(
                "daypaper", "另一个程序在此窗口打开时修改了设置文件，此处的更改未保存。重新载入后再更改。")),
            true);
        return;
    }
    if (const auto failure = save()) {
        say(*failure);
        return;
    }
    QDialog::accept();
}

}  // namespace daypaper::app
