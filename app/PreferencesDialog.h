#pragma once

#include "app/SettingsText.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <future>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace daypaper::app {

// Every option of daypaper.conf, the daily timer and the start at login, shown and
// changed without a text editor, on pages that fit a small screen. Each value is
// checked as it is typed, its problem shown beside it. OK and Apply write the changed
// keys alone (SettingsText) and switch the timer and the start at login, all together
// or, when one step fails, none of them; a file another program changed meanwhile is
// not overwritten: that is said, with a way to reload it.
class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    // settingsPath: the file; compiledInAddress: the service's address without a setting.
    PreferencesDialog(QString settingsPath, QString compiledInAddress, QWidget* parent = nullptr);
    ~PreferencesDialog() override;

    void accept() override;

Q_SIGNALS:
    // The file and the switches were written (OK or Apply): what the program runs with
    // may follow them at once.
    void settingsWritten();

private:
    void build();
    QWidget* buildPicturePage();
    QWidget* buildStartPage();
    QWidget* buildNetworkPage();
    QWidget* buildAdvancedPage();
    // Reads the file and shows what it holds; a file that cannot be read is said.
    void load();
    // Puts every field of the file's settings back to the program's default.
    void restoreDefaults();
    // The keys' values as the fields now give them: nothing for a key left unset.
    std::map<QString, std::optional<QString>> wanted() const;
    // Checks every field, showing each one's problem beside it; whether there was one
    // (the first such field is then focused when focusFirst).
    bool checkFields(bool focusFirst = false);
    // The proxy's address with the user and the password of their fields.
    QString proxyValue() const;
    // Says which proxy the program would use now, as the fields stand.
    void showProxyInEffect();
    void say(const QString& problem, bool offerReload = false);
    // Writes what changed, all or nothing: whether it was written.
    bool apply();
    std::optional<QString> save();

    QString path_;
    QString compiledInAddress_;
    QByteArray loadedBytes_;
    std::map<QString, std::optional<QString>> loaded_;
    bool timerOn_ = false;
    bool loginOn_ = false;
    // The desktop's proxy for the service at desktopProxyFor_: being looked up, then
    // found (an empty one: none).
    std::future<std::optional<QByteArray>> desktopProxy_;
    std::optional<std::optional<QByteArray>> desktopProxyFound_;
    QString desktopProxyFor_;

    QComboBox* market_ = nullptr;
    QComboBox* size_ = nullptr;
    QLineEdit* keepDays_ = nullptr;
    QLineEdit* catchUp_ = nullptr;
    QCheckBox* lockScreen_ = nullptr;
    QCheckBox* notifications_ = nullptr;
    QComboBox* proxyMode_ = nullptr;
    QLineEdit* proxyAddress_ = nullptr;
    QLineEdit* proxyUser_ = nullptr;
    QLineEdit* proxyPassword_ = nullptr;
    QCheckBox* showPassword_ = nullptr;
    QLabel* proxyInEffect_ = nullptr;
    QTimer* proxyLookUp_ = nullptr;
    QLineEdit* command_ = nullptr;
    QLineEdit* serviceAddress_ = nullptr;
    QCheckBox* dailyTimer_ = nullptr;
    QLabel* timerState_ = nullptr;
    QCheckBox* startAtLogin_ = nullptr;
    // Each checked field's problem label and the line saying what it does.
    struct FieldProblem {
        QLabel* label;
        const char* what;
    };
    std::map<QWidget*, FieldProblem> problems_;
    QLabel* problem_ = nullptr;
    QPushButton* reload_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace daypaper::app
