// The Preferences dialog over the user's own settings file: a changed field changes
// its key alone, a value the program cannot use is refused before anything is written,
// and a file changed behind the dialog is not overwritten.
#include "app/PreferencesDialog.h"
#include "tests/app/PreferencesFixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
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
        EXPECT_EQ(field<QComboBox>(dialog, "size")->currentText(), "UHD");
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(read(), kUsersFile) << "nothing changed, nothing written";
    }
    PreferencesDialog dialog(path, "https://cn.bing.com");
    field<QSpinBox>(dialog, "catchUp")->setValue(3);
    field<QComboBox>(dialog, "proxyMode")->setCurrentIndex(2);
    field<QLineEdit>(dialog, "proxyAddress")->setText("http://me@proxy.example:3128");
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
    field<QSpinBox>(dialog, "catchUp")->setValue(1);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(read(), QByteArray(own).replace("future-key=kept\n", "future-key=kept\ncatch-up=1\n"));
}

TEST_F(Preferences, AValueTheProgramCannotUseIsRefusedWithItsReasonBeforeAnythingIsWritten) {
    struct Case {
        const char* field;
        const char* value;
        const char* reason;
    };
    const Case cases[] = {
        {"serviceAddress", "ftp://example.com/", "not an http:// or https:// address"},
        {"size", "huge", "not archive, UHD, screen or a size"},
        {"wallpaperCommand", "feh 'unclosed", "cannot be split into words"},
    };
    for (const Case& c : cases) {
        PreferencesDialog dialog(path, "https://cn.bing.com");
        if (QLineEdit* line = dialog.findChild<QLineEdit*>(QLatin1String(c.field))) {
            line->setText(c.value);
        } else {
            field<QComboBox>(dialog, c.field)->setCurrentText(c.value);
        }
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.field;
        EXPECT_TRUE(field<QLabel>(dialog, "problem")->text().contains(c.reason))
            << field<QLabel>(dialog, "problem")->text().toStdString();
        EXPECT_EQ(read(), kUsersFile) << c.field;
    }
    // A proxy's password never appears in what is said.
    PreferencesDialog dialog(path, "https://cn.bing.com");
    field<QComboBox>(dialog, "proxyMode")->setCurrentIndex(2);
    field<QLineEdit>(dialog, "proxyAddress")->setText("gopher://proxy");
    field<QLineEdit>(dialog, "proxyPassword")->setText("s3cret");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(field<QLabel>(dialog, "problem")->text().contains("s3cret"));
}

TEST_F(Preferences, AFileChangedBehindTheDialogIsNotOverwrittenAndCanBeReloaded) {
    PreferencesDialog dialog(path, "https://cn.bing.com");
    field<QSpinBox>(dialog, "catchUp")->setValue(5);
    const QByteArray theirs = kUsersFile + "[service]\nmarket=en-US\n";
    write(theirs);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(read(), theirs);
    QPushButton* reload = field<QPushButton>(dialog, "reload");
    ASSERT_FALSE(reload->isHidden());
    reload->click();
    EXPECT_EQ(field<QComboBox>(dialog, "market")->currentData().toString(), "en-US");
    field<QSpinBox>(dialog, "catchUp")->setValue(5);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(read(), QByteArray(theirs).replace("future-key=kept\n", "future-key=kept\ncatch-up=5\n"));
}

TEST_F(Preferences, AFileThatCannotBeWrittenIsSaidAndTheDialogStays) {
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));  // a folder where the file should be
    PreferencesDialog dialog(path, "https://cn.bing.com");
    field<QSpinBox>(dialog, "catchUp")->setValue(2);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(field<QLabel>(dialog, "problem")->text().isEmpty());
    EXPECT_EQ(field<QSpinBox>(dialog, "catchUp")->value(), 2) << "what the user set is still there";
}

TEST_F(Preferences, AFileTheProgramDoesNotReadIsSaidAndNeverEdited) {
    // One byte of Latin-1: the program reads none of the file.
    const QByteArray latin1 = "# caf\xE9\n[picture]\nkeep-days=7\n";
    write(latin1);
    PreferencesDialog dialog(path, "https://cn.bing.com");
    EXPECT_TRUE(field<QLabel>(dialog, "problem")->text().contains("not UTF-8")) << "said when it opens";
    field<QSpinBox>(dialog, "catchUp")->setValue(2);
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
                             "dailyTimer", "startAtLogin", "proxyMode", "proxyAddress", "proxyPassword",
                             "wallpaperCommand", "serviceAddress"}) {
        QWidget* field = dialog.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_FALSE(field->accessibleName().isEmpty()) << name;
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
