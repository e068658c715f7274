// The Preferences dialog over the user's own settings file: a changed field changes
// its key alone, a value the program cannot use is refused before anything is written,
// and a file changed behind the dialog is not overwritten.
#include "app/PreferencesDialog.h"
#include "tests/app/PreferencesFixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>

using daypaper::app::PreferencesDialog;

namespace {

const QByteArray kUsersFile =
    "# mine\n"
    "[picture]\n"
    "size=UHD\n"
    "future-key=kept\n"
    "\n"
    "[unknown]\n"
    "x=y\n";

class Preferences : public daypaper::test::PreferencesFixture {
protected:
    void SetUp() override {
        PreferencesFixture::SetUp();
        write(kUsersFile);
    }
    void write(const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read() {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

}  // namespace

TEST_F(Preferences, AChangedFieldChangesItsKeyAloneAndAcceptingUnchangedWritesNothing) {
    {
        PreferencesDialog dialog(path, "https://cn.bing.com");
        EXPECT_EQ(field<QComboBox>(dialog, "size")->currentData().toString(), "UHD");
        EXPECT_EQ(field<QComboBox>(dialog, "size")->currentText(), "超高清 (UHD)")
            << "named, not the file's word";
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(read(), kUsersFile) << "nothing changed, nothing written";
    }
    PreferencesDialog dialog(path, "https://cn.bing.com");
    field<QLineEdit>(dialog, "catchUp")->setText("3");
    field<QComboBox>(dialog, "proxyMode")->setCurrentIndex(2);
    field<QLineEdit>(dialog, "proxyAddress")->setText("http://proxy.example:3128");
    field<QLineEdit>(dialog, "proxyUser")->setText("me");
    field<QLineEdit>(dialog, "proxyPassword")->setText("s3cret");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << field<QLabel>(dialog, "problem")->text().toStdString();
    EXPECT_EQ(read(), QByteArray(kUsersFile).replace("future-key=kept\n", "future-key=kept\ncatch-up=3\n") +
                          "\n[network]\nproxy=http://me:s3cret@proxy.example:3128\n");
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions())
        << "a password is its owner's alone";
}

TEST_F(Preferences, AMarketTheListDoesNotNameIsShownAndKept) {
    const QByteArray own = kUsersFile + "[service]\nmarket=ko-KR\n";
    write(own);
    PreferencesDialog dialog(path, "https://cn.bing.com");
    EXPECT_EQ(field<QComboBox>(dialog, "market")->currentData().toString(), "ko-KR");
    field<QLineEdit>(dialog, "catchUp")->setText("1");
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(read(), QByteArray(own).replace("future-key=kept\n", "future-key=kept\ncatch-up=1\n"));
}

// Each value is checked as it is typed: its problem beside it and in what a screen
// reader reads of the field, OK and Apply off, nothing clamped and nothing written.
TEST_F(Preferences, AValueTheProgramCannotUseIsSaidBesideItsFieldAsItIsTypedAndNothingIsWritten) {
    struct Case {
        const char* field;
        const char* value;
        const char* reason;
    };
    const Case cases[] = {
        {"serviceAddress", "ftp://example.com/", "不是不带用户、路径和结尾“/”的 http:// 或 https:// 地址"},
        {"size", "huge", "不是 archive、UHD、screen 或如 2560x1440 的尺寸"},
        {"keepDays", "-1", "不是从 1 起的天数"},
        {"keepDays", "7 days", "不是从 1 起的天数"},
        {"catchUp", "15", "不是 0 到 14 的天数"},
        {"wallpaperCommand", "feh 'unclosed", "无法拆分成单词"},
        {"wallpaperCommand", "no-such-wallpaper-tool --set", "找不到程序 no-such-wallpaper-tool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        PreferencesDialog dialog(path, "https://cn.bing.com");
        if (QLineEdit* line = dialog.findChild<QLineEdit*>(QLatin1String(c.field))) {
            line->setText(c.value);
        } else {
            field<QComboBox>(dialog, c.field)->setCurrentText(c.value);
        }
        const QLabel* problem = field<QLabel>(dialog, (std::string(c.field) + "Problem").c_str());
        EXPECT_FALSE(problem->isHidden());
        EXPECT_TRUE(problem->text().contains(c.reason)) << problem->text().toStdString();
        EXPECT_TRUE(field<QWidget>(dialog, c.field)->accessibleDescription().contains(c.reason));
        const auto* buttons = field<QDialogButtonBox>(dialog, "buttons");
        EXPECT_FALSE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
        EXPECT_FALSE(buttons->button(QDialogButtonBox::Apply)->isEnabled());
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(read(), kUsersFile);
    }
    // Typed right again, the problem goes.
    PreferencesDialog dialog(path, "https://cn.bing.com");
    field<QLineEdit>(dialog, "keepDays")->setText("-1");
    field<QLineEdit>(dialog, "keepDays")->setText("100000");
    EXPECT_TRUE(field<QLabel>(dialog, "keepDaysProblem")->isHidden());
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(read(),
              QByteArray(kUsersFile).replace("future-key=kept\n", "future-key=kept\nkeep-days=100000\n"))
        << "kept as typed, never clamped";
}

TEST_F(Preferences, KeepDaysSaysItsUnitAndThatEmptyKeepsEveryPicture) {
    write(kUsersFile + "[picture]\nkeep-days=30\n");
    PreferencesDialog dialog(path, "https://cn.bing.com");
    QLineEdit* keepDays = field<QLineEdit>(dialog, "keepDays");
    EXPECT_EQ(keepDays->text(), "30");
    EXPECT_EQ(keepDays->placeholderText(), "全部保留");
    const auto labels = keepDays->parentWidget()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text() == "天";
    })) << "the unit beside the field";
    keepDays->clear();
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(read().contains("keep-days")) << read().toStdString();
}

// The proxy's user and password take any character, percent-encoded in the file, and
// come back as they were typed; a password is never shown in the address.
TEST_F(Preferences, ProxyCredentialsTakeAnyCharacterAndStayOutOfTheAddress) {
    {
        PreferencesDialog dialog(path, "https://cn.bing.com");
        field<QComboBox>(dialog, "proxyMode")->setCurrentIndex(2);
        field<QLineEdit>(dialog, "proxyAddress")->setText("http://proxy.example:3128");
        field<QLineEdit>(dialog, "proxyPassword")->setText("p a:ss@/");
        EXPECT_FALSE(field<QLabel>(dialog, "proxyPasswordProblem")->isHidden()) << "a password needs a user";
        field<QLineEdit>(dialog, "proxyUser")->setText("me@corp");
        EXPECT_TRUE(field<QLabel>(dialog, "proxyPasswordProblem")->isHidden());
        EXPECT_EQ(field<QLineEdit>(dialog, "proxyPassword")->echoMode(), QLineEdit::Password);
        field<QCheckBox>(dialog, "showPassword")->setChecked(true);
        EXPECT_EQ(field<QLineEdit>(dialog, "proxyPassword")->echoMode(), QLineEdit::Normal);
        EXPECT_TRUE(field<QLabel>(dialog, "proxyInEffect")->text().contains("http://proxy.example:3128"));
        EXPECT_FALSE(field<QLabel>(dialog, "proxyInEffect")->text().contains("p a")) << "never the password";
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(read().contains("proxy=http://me%40corp:p%20a:ss%40%2F@proxy.example:3128\n"))
        << read().toStdString();
    daypaper::test::EnvironmentGuard home;
    home.set("XDG_CONFIG_HOME", QFileInfo(path).path().toUtf8());
    {
        PreferencesDialog dialog(path, "https://cn.bing.com");
        EXPECT_EQ(field<QLineEdit>(dialog, "proxyAddress")->text(), "http://proxy.example:3128");
        EXPECT_EQ(field<QLineEdit>(dialog, "proxyUser")->text(), "me@corp");
        EXPECT_EQ(field<QLineEdit>(dialog, "proxyPassword")->text(), "p a:ss@/");
    }
    // Written without a scheme, as libcurl takes it: the password stays in its field.
    write("[network]\nproxy=me:secret@proxy.example:3128\n");
    PreferencesDialog dialog(path, "https://cn.bing.com");
    EXPECT_EQ(field<QLineEdit>(dialog, "proxyAddress")->text(), "proxy.example:3128");
    EXPECT_EQ(field<QLineEdit>(dialog, "proxyUser")->text(), "me");
    EXPECT_EQ(field<QLineEdit>(dialog, "proxyPassword")->text(), "secret");
}

TEST_F(Preferences, TheProxyInEffectIsSaidWithoutItsPassword) {
    daypaper::test::EnvironmentGuard variables;
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        variables.unset(name);
    variables.set("https_proxy", "http://user:hidden@envproxy.example:8080");
    PreferencesDialog dialog(path, "https://cn.bing.com");
    const QLabel* inEffect = field<QLabel>(dialog, "proxyInEffect");
    EXPECT_TRUE(inEffect->text().contains("https_proxy")) << inEffect->text().toStdString();
    EXPECT_TRUE(inEffect->text().contains("envproxy.example:8080"));
    EXPECT_FALSE(inEffect->text().contains("hidden"));
    field<QComboBox>(dialog, "proxyMode")->setCurrentIndex(1);
    EXPECT_TRUE(inEffect->text().contains("直接连接")) << inEffect->text().toStdString();
}

TEST_F(Preferences, RestoreDefaultsPutsEveryFieldBackAndOkWritesIt) {
    write(kUsersFile + "[picture]\nkeep-days=7\ncatch-up=3\n[network]\nproxy=none\n");
    PreferencesDialog dialog(path, "https://cn.bing.com");
    field<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::RestoreDefaults)->click();
    EXPECT_EQ(field<QLineEdit>(dialog, "keepDays")->text(), "");
    EXPECT_EQ(field<QComboBox>(dialog, "proxyMode")->currentIndex(), 0);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(read(), "# mine\n[picture]\nfuture-key=kept\n\n[unknown]\nx=y\n[picture]\n[network]\n");
}

// Apply writes and keeps the dialog open; what it wrote is announced, as OK's is.
TEST_F(Preferences, ApplyWritesAndTheDialogStays) {
    PreferencesDialog dialog(path, "https://cn.bing.com");
    int written = 0;
    QObject::connect(&dialog, &PreferencesDialog::settingsWritten, [&] { ++written; });
    field<QLineEdit>(dialog, "catchUp")->setText("4");
    field<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Apply)->click();
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(read().contains("catch-up=4"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// One step fails: what was done before it is undone, and the message names the cause.
TEST_F(Preferences, NothingIsHalfAppliedWhenTheFileCannotBeWritten) {
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));  // read-only: not replaced
    PreferencesDialog dialog(path, "https://cn.bing.com");
    field<QCheckBox>(dialog, "startAtLogin")->setChecked(true);
    field<QLineEdit>(dialog, "catchUp")->setText("2");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(field<QLabel>(dialog, "problem")->text().contains("什么都没有改变"))
        << field<QLabel>(dialog, "problem")->text().toStdString();
    EXPECT_FALSE(QFile::exists(config.filePath("autostart/daypaper.desktop"))) << "the switch was undone";
}

TEST_F(Preferences, AFileChangedBehindTheDialogIsNotOverwrittenAndCanBeReloaded) {
    PreferencesDialog dialog(path, "https://cn.bing.com");
    field<QLineEdit>(dialog, "catchUp")->setText("5");
    const QByteArray theirs = kUsersFile + "[service]\nmarket=en-US\n";
    write(theirs);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(read(), theirs);
    QPushButton* reload = field<QPushButton>(dialog, "reload");
    ASSERT_FALSE(reload->isHidden());
    reload->click();
    EXPECT_EQ(field<QComboBox>(dialog, "market")->currentData().toString(), "en-US");
    field<QLineEdit>(dialog, "catchUp")->setText("5");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(read(), QByteArray(theirs).replace("future-key=kept\n", "future-key=kept\ncatch-up=5\n"));
}

TEST_F(Preferences, AFileThatCannotBeWrittenIsSaidAndTheDialogStays) {
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));  // a folder where the file should be
    PreferencesDialog dialog(path, "https://cn.bing.com");
    field<QLineEdit>(dialog, "catchUp")->setText("2");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(field<QLabel>(dialog, "problem")->text().isEmpty());
    EXPECT_EQ(field<QLineEdit>(dialog, "catchUp")->text(), "2") << "what the user set is still there";
}

TEST_F(Preferences, AFileTheProgramDoesNotReadIsSaidAndNeverEdited) {
    // One byte of Latin-1: the program reads none of the file.
    const QByteArray latin1 = "# caf\xE9\n[picture]\nkeep-days=7\n";
    write(latin1);
    PreferencesDialog dialog(path, "https://cn.bing.com");
    EXPECT_TRUE(field<QLabel>(dialog, "problem")->text().contains("not UTF-8")) << "said when it opens";
    field<QLineEdit>(dialog, "catchUp")->setText("2");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(field<QLabel>(dialog, "problem")->text().contains("not UTF-8"))
        << field<QLabel>(dialog, "problem")->text().toStdString();
    EXPECT_EQ(read(), latin1);
}

TEST_F(Preferences, EveryFieldHasANameAScreenReaderReadsAndAMnemonicThatReachesIt) {
    PreferencesDialog dialog(path, "https://cn.bing.com");
    QStringList mnemonics;
    for (const char* name : {"market", "size", "keepDays", "catchUp", "lockScreen", "notifications",
                             "dailyTimer", "startAtLogin", "proxyMode", "proxyAddress", "proxyUser",
                             "proxyPassword", "wallpaperCommand", "serviceAddress"}) {
        QWidget* field = dialog.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_FALSE(field->accessibleName().isEmpty()) << name;
        EXPECT_FALSE(field->accessibleName().contains(u'(') || field->accessibleName().contains(u'&'))
            << name << ": read without its mnemonic, " << field->accessibleName().toStdString();
        EXPECT_FALSE(field->accessibleDescription().isEmpty()) << name << ": what it does";
        EXPECT_NE(field->focusPolicy() & Qt::TabFocus, 0) << name << " is reached by Tab";
        const auto labels = dialog.findChildren<QLabel*>();
        const auto label =
            std::find_if(labels.begin(), labels.end(), [field](QLabel* l) { return l->buddy() == field; });
        ASSERT_NE(label, labels.end()) << name << " has a label";
        const QString text = (*label)->text();
        const qsizetype amp = text.indexOf(u'&');
        ASSERT_GE(amp, 0) << name << ": " << text.toStdString();
        mnemonics << text.mid(amp + 1, 1).toLower();
    }
    QStringList unique = mnemonics;
    unique.removeDuplicates();
    EXPECT_EQ(unique.size(), mnemonics.size()) << mnemonics.join(' ').toStdString();
}
