#pragma once

#include "app/SettingsText.h"

#include <QDialog>
#include <QString>

#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace daypaper::app {

// Every option of daypaper.conf, the daily timer and the start at login, shown and
// changed without a text editor. Accepting checks every value first (a value the
// program cannot use is refused, with the reason, before anything is written), then
// writes the changed keys alone (SettingsText), unless another program changed the
// file meanwhile: that is said, with a way to reload it.
class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    // settingsPath: the file; compiledInAddress: the service's address without a setting.
    PreferencesDialog(QString settingsPath, QString compiledInAddress, QWidget* parent = nullptr);

    void accept() override;

private:
    void build();
    // Reads the file and shows what it holds; a file that cannot be read is said.
    void load();
    // The keys' values as the fields now give them: nothing for a key left unset.
    std::map<QString, std::optional<QString>> wanted() const;
    // The first value the program cannot use: said, its field focused; whether one was.
    bool refused();
    void say(const QString& problem, bool offerReload = false);
    std::optional<QString> save();

    QString path_;
    QString compiledInAddress_;
    QByteArray loadedBytes_;
    std::map<QString, std::optional<QString>> loaded_;
    bool timerOn_ = false;
    bool loginOn_ = false;

    QComboBox* market_ = nullptr;
    QComboBox* size_ = nullptr;
    QSpinBox* keepDays_ = nullptr;
    QSpinBox* catchUp_ = nullptr;
    QCheckBox* lockScreen_ = nullptr;
    QCheckBox* notifications_ = nullptr;
    QComboBox* proxyMode_ = nullptr;
    QLineEdit* proxyAddress_ = nullptr;
    QLineEdit* proxyPassword_ = nullptr;
    QLineEdit* command_ = nullptr;
    QLineEdit* serviceAddress_ = nullptr;
    QCheckBox* dailyTimer_ = nullptr;
    QCheckBox* startAtLogin_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* reload_ = nullptr;
};

}  // namespace daypaper::app
