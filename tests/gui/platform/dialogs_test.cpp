/*
 * Holds three answerers of the same dialog questions to one contract: a scripted one fed from
 * queued answers, the real Qt dialogs, and an unattended one that cancels. Answers come back as a
 * return value plus arguments passed by reference, and a cancelled question must leave those
 * arguments as they were. Scripted tests queue first, ask next and then read the logs. A real
 * dialog blocks its caller in an event loop, so those tests set up a timer-driven responder before
 * the call, and it works the widgets from inside that loop. All of it needs a running
 * QApplication.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "gui/platform/qt_dialogs.h"
#include "gui/platform/scripted_dialogs.h"
#include "gui/platform/unattended_dialogs.h"

namespace mw {
namespace {

// Key press and release as the window system would deliver them.
void key(QWidget* w, int code, const QString& text = QString()) {
  // sendEvent delivers at once, so the event can live on the stack and the widget has already
  // reacted when this returns.
  QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// Characters go in one by one, so a field's length limit or validator judges each as in real
// typing. The character code doubles as the key code, which fits digits and the dot; for a
// lower-case letter it differs from Qt's key constant and only the text part is right.
void type(QWidget* w, const QString& text) {
  for (QChar ch : text) key(w, ch.unicode(), QString(ch));
}

// ---- ScriptedDialogs -------------------------------------------------------------------------

TEST(ScriptedDialogs, AnswersInOrderAndLogsEveryQuestion) {
  ScriptedDialogs d;
  // Answers are queued in the order in which the questions below are asked.
  d.queueFile(Dialogs::kNewFile, "/tmp/out.cat");
  d.queuePrompt(true, "0.25");
  d.queueYesNo(1);
  d.queueThreeButton(2, "note");
  d.queueFont(true, FontChoice{"Serif", 14, true, 0x102030});

  QString path = "unchanged";
  // The fields are start folder, pattern, type list, title and the saving flag; the last three are
  // read back from the log further down.
  FileRequest req{"/data", "*.cat", "*.cat; *.mrg", "Save Catalog", true};
  EXPECT_EQ(d.selectFile(req, path), Dialogs::kNewFile);
  EXPECT_EQ(path, "/tmp/out.cat");

  QString buffer;
  EXPECT_TRUE(d.prompt("Point Spacing", "Enter the desired point spacing for the simulation.", 261,
                       buffer));
  EXPECT_EQ(buffer, "0.25");
  EXPECT_EQ(d.yesNo("Quit", "Really?"), 1);
  // A message needs no queued answer but is still logged, which is why five answers lead to six
  // log entries.
  d.message("Note", "Done");
  QString text;
  EXPECT_EQ(d.threeButton("Choose", "Which?", "One", "Two", "Three", 20, text), 2);
  EXPECT_EQ(text, "note");
  FontChoice font;
  EXPECT_TRUE(d.chooseFont("Font", "Sample", font));
  EXPECT_EQ(font.family, "Serif");
  EXPECT_EQ(font.size, 14);
  EXPECT_TRUE(font.bold);
  EXPECT_EQ(font.color, 0x102030);

  EXPECT_TRUE(d.allAnswered());
  EXPECT_EQ(d.unexpectedCount(), 0);
  // This must stop the test on a mismatch, because the loop and the lines after it index into the
  // log.
  ASSERT_EQ(d.log.size(), 6u);
  const char* kinds[] = {"file", "prompt", "yesNo", "message", "threeButton", "font"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(d.log[i].kind, kinds[i]) << i;
  EXPECT_EQ(d.log[0].title, "Save Catalog");
  EXPECT_EQ(d.log[0].file.typeList, "*.cat; *.mrg");
  EXPECT_TRUE(d.log[0].file.forSaving);
  EXPECT_EQ(d.log[1].message, "Enter the desired point spacing for the simulation.");
  EXPECT_EQ(d.log[1].maxLength, 261);
  EXPECT_EQ(d.log[4].buttons, (QStringList{"One", "Two", "Three"}));
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].title, "Note");
  EXPECT_EQ(d.messages[0].text, "Done");
}

TEST(ScriptedDialogs, CancelsLeaveTheCallersValuesAlone) {
  // Each queued cancel carries a value different from the caller's, so an answer that leaked
  // through would show.
  ScriptedDialogs d;
  d.queuePrompt(false, "ignored");
  d.queueFile(Dialogs::kCancelled, "/ignored");
  // For three buttons, 3 is the cancelling result; 1 and 2 hand the text back.
  d.queueThreeButton(3, "ignored");
  d.queueFont(false, FontChoice{"Serif", 30, true, 1});

  QString buffer = "0.1";
  EXPECT_FALSE(d.prompt("Linewidth", "Enter", 261, buffer));
  EXPECT_EQ(buffer, "0.1");
  QString path = "/old.cat";
  EXPECT_EQ(d.selectFile(FileRequest{}, path), Dialogs::kCancelled);
  EXPECT_EQ(path, "/old.cat");
  QString text = "kept";
  EXPECT_EQ(d.threeButton("t", "m", "a", "b", "c", 10, text), 3);
  EXPECT_EQ(text, "kept");
  FontChoice font{"Sans", 11, false, 0};
  EXPECT_FALSE(d.chooseFont("Font", "x", font));
  EXPECT_EQ(font.family, "Sans");
  EXPECT_EQ(font.size, 11);
  // A cancel that was scripted is an answer like the others and does not count as unexpected.
  EXPECT_EQ(d.unexpectedCount(), 0);
}

TEST(ScriptedDialogs, AnswersAreCutToTheMaximumLength) {
  ScriptedDialogs d;
  d.queuePrompt(true, "123456789");
  d.queueThreeButton(1, "abcdefgh");
  QString buffer, text;
  // Nine characters against a limit of 4 leave "1234"; below, eight against 3 leave "abc".
  EXPECT_TRUE(d.prompt("t", "m", 4, buffer));
  EXPECT_EQ(buffer, "1234");
  EXPECT_EQ(d.threeButton("t", "m", "a", "b", "c", 3, text), 1);
  EXPECT_EQ(text, "abc");
}

TEST(ScriptedDialogs, QuestionsWithoutAnswerAreRecordedAndCancelled) {
  ScriptedDialogs d;
  QString buffer = "keep", path = "p", text = "t";
  FontChoice font{"Sans", 11, false, 0};
  // With nothing queued each kind falls back to its own cancelling result: false, kCancelled, 0 or
  // 3.
  EXPECT_FALSE(d.prompt("Unasked", "m", 10, buffer));
  EXPECT_EQ(buffer, "keep");
  EXPECT_EQ(d.selectFile(FileRequest{}, path), Dialogs::kCancelled);
  EXPECT_EQ(path, "p");
  EXPECT_EQ(d.yesNo("y", "n"), 0);
  EXPECT_EQ(d.threeButton("t", "m", "a", "b", "c", 10, text), 3);
  EXPECT_EQ(text, "t");
  EXPECT_FALSE(d.chooseFont("f", "s", font));
  EXPECT_EQ(d.unexpectedCount(), 5);
  EXPECT_EQ(d.unexpected[0].kind, "prompt");
  EXPECT_EQ(d.unexpected[0].title, "Unasked");
  // Unanswered questions go into the ordinary log as well as the unexpected list, so both hold
  // five.
  EXPECT_EQ(d.log.size(), 5u);
}

TEST(ScriptedDialogs, InvalidQueuedAnswersCountAsUnexpected) {
  ScriptedDialogs d;
  // None of the three results is one its question can give: yes/no knows 0 and 1, three buttons 1
  // to 3. Each question then ends as if nothing had been queued, and is counted.
  d.queueFile(5, "/x");
  d.queueYesNo(2);
  d.queueThreeButton(0, "x");
  QString path = "p", text = "t";
  EXPECT_EQ(d.selectFile(FileRequest{}, path), Dialogs::kCancelled);
  EXPECT_EQ(path, "p");
  EXPECT_EQ(d.yesNo("y", "n"), 0);
  EXPECT_EQ(d.threeButton("t", "m", "a", "b", "c", 10, text), 3);
  EXPECT_EQ(text, "t");
  EXPECT_EQ(d.unexpectedCount(), 3);
}

TEST(ScriptedDialogs, LeftoverAnswersShowInAllAnswered) {
  ScriptedDialogs d;
  d.queueYesNo(0);
  d.queuePrompt(true, "x");
  EXPECT_FALSE(d.allAnswered());
  // The queued 0 equals the result of an unanswered question, so the return value alone can't
  // prove the answer was used; the final allAnswered() does.
  EXPECT_EQ(d.yesNo("a", "b"), 0);
  EXPECT_FALSE(d.allAnswered());
  QString b;
  d.prompt("a", "b", 5, b);
  EXPECT_TRUE(d.allAnswered());
}

// ---- QtDialogs -------------------------------------------------------------------------------

TEST(QtDialogs, NameFiltersFromTypeListAndPattern) {
  // The pattern leads only when the type list lacks it: "*.lin" is put in front, while "*.mrg" in
  // the last case keeps its second place. Blanks around entries and empty entries between
  // semicolons are dropped, and "All files (*)" closes the list even when both inputs are empty.
  struct Case {
    QString pattern, typeList;
    QStringList expected;
  } cases[] = {
      {"*.cat",
       "*.cat; *.mrg; *.par; *.out",
       {"*.cat", "*.mrg", "*.par", "*.out", "All files (*)"}},
      {"*.lin", "*.cat; *.mrg", {"*.lin", "*.cat", "*.mrg", "All files (*)"}},
      {"*.cat", "", {"*.cat", "All files (*)"}},
      {"", "", {"All files (*)"}},
      {"*.mrg", " *.cat ;;*.mrg ;", {"*.cat", "*.mrg", "All files (*)"}},
  };
  for (const Case& c : cases) {
    FileRequest req;
    req.pattern = c.pattern;
    req.typeList = c.typeList;
    EXPECT_EQ(QtDialogs::nameFilters(req), c.expected)
        << c.pattern.toStdString() << " | " << c.typeList.toStdString();
  }
}

// Real dialogs are modal. Each test arranges for `act` to run on the dialog once it is shown;
// a watchdog rejects whatever modal window is still open after 5 s so no test can hang.
class ModalResponder {
 public:
  // Build the responder before the blocking dialog call and let it go out of scope after it;
  // nothing after that call runs until the dialog closes. The action often captures the test's
  // locals by reference, so it must not outlive them.
  explicit ModalResponder(std::function<void(QWidget*)> act) : act_(std::move(act)) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      // Early ticks may find no dialog yet, and polling simply goes on; once the action has run,
      // later ticks do nothing.
      if (!modal || acted_) return;
      // Set before the call, because an action that runs an event loop of its own would let the
      // timer fire again and act twice.
      acted_ = true;
      act_(modal);
    });
    poll_.start();
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      timedOut_ = true;
      // Closing one modal window can leave another beneath it, hence the loop. Rejecting a dialog
      // makes the blocked call return as cancelled.
      while (QWidget* modal = QApplication::activeModalWidget())
        if (auto* dialog = qobject_cast<QDialog*>(modal))
          dialog->reject();
        else
          modal->close();
    });
    // The five seconds count from construction, not from the moment the dialog appears.
    watchdog_.start(5000);
  }
  // Checks inside the action are silently skipped if no dialog ever appears; this tells whether
  // they ran.
  bool acted() const { return acted_; }
  // Tells a cancel forced by the watchdog from one made by the test, as both return the same
  // result.
  bool timedOut() const { return timedOut_; }

 private:
  std::function<void(QWidget*)> act_;
  // The timers are the senders of both connections, so destroying the responder also ends the
  // callbacks that use it.
  QTimer poll_, watchdog_;
  bool acted_ = false, timedOut_ = false;
};

TEST(QtDialogs, PromptAcceptLimitsLengthAndCancelKeepsBuffer) {
  QtDialogs dialogs;
  QString buffer = "0.1";
  {
    ModalResponder r([](QWidget* w) {
      auto* d = qobject_cast<QInputDialog*>(w);
      // A failed ASSERT leaves only this lambda, not the test; the dialog then stays open until
      // the watchdog rejects it.
      ASSERT_NE(d, nullptr);
      auto* edit = d->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->text(), "0.1");  // starts from the current value
      edit->clear();
      type(edit, "0.123456");  // typing stops at the limit
      d->accept();
    });
    EXPECT_TRUE(dialogs.prompt("Point Spacing", "Enter", 4, buffer));
    EXPECT_TRUE(r.acted());
    EXPECT_FALSE(r.timedOut());
  }
  EXPECT_EQ(buffer, "0.12");
  {
    // The first responder went with its scope; two alive at once would both act on this dialog.
    ModalResponder r([](QWidget* w) {
      auto* edit = w->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      // The field now differs from the buffer, so the check after Escape proves the edit was
      // thrown away.
      edit->setText("9");
      key(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialogs.prompt("Point Spacing", "Enter", 4, buffer));
    EXPECT_FALSE(r.timedOut());
  }
  EXPECT_EQ(buffer, "0.12");
}

TEST(QtDialogs, ThreeButtonResults) {
  QtDialogs dialogs;
  // Text is handed back for results 1 and 2 only. Escape counts as the third button, and Enter in
  // the field as the first.
  struct Case {
    const char* press;  // object name of the button, or "" for Escape, "return" for Enter
    int expected;
    QString expectedText;
  } cases[] = {
      {"button1", 1, "typed"}, {"button2", 2, "typed"}, {"button3", 3, "before"},
      {"", 3, "before"},       {"return", 1, "typed"},
  };
  for (const Case& c : cases) {
    QString text = "before";
    ModalResponder r([&](QWidget* w) {
      auto* edit = w->findChild<QLineEdit*>("text");
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->text(), "before");
      edit->setText("typed");
      if (QString(c.press) == "return") {
        // Enter is sent to the text field, where a user's keyboard would be, and has to reach the
        // default button from there.
        key(edit, Qt::Key_Return);
      } else if (*c.press) {
        auto* button = w->findChild<QPushButton*>(c.press);
        ASSERT_NE(button, nullptr);
        button->click();
      } else {
        key(w, Qt::Key_Escape);
      }
    });
    EXPECT_EQ(dialogs.threeButton("Title", "Message", "One", "Two", "Three", 10, text), c.expected)
        << c.press;
    EXPECT_EQ(text, c.expectedText) << c.press;
    EXPECT_FALSE(r.timedOut()) << c.press;
  }
}

TEST(QtDialogs, YesNo) {
  QtDialogs dialogs;
  for (auto [button, expected] : {std::pair{QMessageBox::Yes, 1}, {QMessageBox::No, 0}}) {
    // The init-capture makes a plain variable of the structured binding, which C++17 does not
    // allow to be captured directly.
    ModalResponder r([button = button](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      box->button(button)->click();
    });
    EXPECT_EQ(dialogs.yesNo("Quit", "Really?"), expected);
    EXPECT_FALSE(r.timedOut());
  }
}

TEST(QtDialogs, SelectFileExistingNewAndCancelled) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath("a.cat");
  {
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QtDialogs dialogs;
  // The result depends on whether the file exists, not on the saving flag: saving to "a.cat" still
  // gives kExisting. "c" has no extension and becomes "c.cat" through the pattern "*.cat".
  struct Case {
    bool forSaving;
    QString typed;  // empty: cancel
    int expected;
    QString expectedPath;
  } cases[] = {
      {false, "a.cat", Dialogs::kExisting, existing},
      {true, "a.cat", Dialogs::kExisting, existing},
      {true, "b.cat", Dialogs::kNewFile, dir.filePath("b.cat")},
      {true, "c", Dialogs::kNewFile, dir.filePath("c.cat")},  // default extension from pattern
      {false, "", Dialogs::kCancelled, "/previous"},
  };
  for (const Case& c : cases) {
    FileRequest req{dir.path(), "*.cat", "*.cat; *.mrg", "Catalog", c.forSaving};
    QString path = "/previous";
    ModalResponder r([&](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->selectedNameFilter(), "*.cat");
      // Canonical paths are compared because the temporary folder may be reached through a
      // symbolic link.
      EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
      if (c.typed.isEmpty()) {
        d->reject();
      } else {
        // Type the name as a user would; selectFile() does not touch a focused name field.
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(c.typed);
        // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(d)->accept();
      }
    });
    EXPECT_EQ(dialogs.selectFile(req, path), c.expected) << c.typed.toStdString();
    EXPECT_EQ(QFileInfo(path).absoluteFilePath(), QFileInfo(c.expectedPath).absoluteFilePath())
        << c.typed.toStdString();
    EXPECT_FALSE(r.timedOut());
  }
}

TEST(QtDialogs, ChooseFontAcceptedAndCancelled) {
  QtDialogs dialogs;
  // An empty family and a size out of range show how the dialog repairs its presets; the colour
  // has to pass through unchanged.
  FontChoice font{"", 99, false, 0x00ff00};
  {
    ModalResponder r([](QWidget* w) {
      auto* size = w->findChild<QSpinBox*>("size");
      auto* bold = w->findChild<QCheckBox*>("bold");
      ASSERT_NE(size, nullptr);
      ASSERT_NE(bold, nullptr);
      EXPECT_EQ(size->value(), 60);  // the preset 99 is forced into 4..60
      size->setValue(2);             // below the range: stays at 4
      bold->setChecked(true);
      qobject_cast<QDialog*>(w)->accept();
    });
    EXPECT_TRUE(dialogs.chooseFont("Font", "Sample", font));
    EXPECT_FALSE(r.timedOut());
  }
  EXPECT_EQ(font.size, 4);
  EXPECT_TRUE(font.bold);
  EXPECT_EQ(font.color, 0x00ff00);
  // The empty family was replaced by the one the font box showed on acceptance.
  EXPECT_FALSE(font.family.isEmpty());

  const FontChoice before = font;
  {
    ModalResponder r([](QWidget* w) {
      w->findChild<QCheckBox*>("bold")->setChecked(false);
      qobject_cast<QDialog*>(w)->reject();
    });
    EXPECT_FALSE(dialogs.chooseFont("Font", "Sample", font));
  }
  EXPECT_TRUE(font.bold);
  EXPECT_EQ(font.family, before.family);
}

TEST(QtDialogs, TheFigureSizeIsAskedInNumberFieldsWithinTheLimits) {
  QtDialogs dialogs;
  FigureSize size{800, 500, 192};
  {
    ModalResponder r([](QWidget* w) {
      auto* width = w->findChild<QSpinBox*>("width");
      auto* height = w->findChild<QSpinBox*>("height");
      auto* dpi = w->findChild<QSpinBox*>("dpi");
      ASSERT_TRUE(width && height && dpi);
      EXPECT_EQ(width->value(), 800);  // the presets
      EXPECT_EQ(height->value(), 500);
      EXPECT_EQ(dpi->value(), 192);
      EXPECT_EQ(width->maximum(), kFigureMaxSide);
      EXPECT_EQ(dpi->minimum(), kFigureMinDpi);
      // Selecting the old 800 first makes the typed digits replace it instead of joining it.
      width->selectAll();
      type(width, "99999");  // more than a figure may have: the field keeps to its limit
      height->setValue(1000);
      dpi->setValue(200);
      auto* paper = w->findChild<QLabel*>("paper");
      ASSERT_NE(paper, nullptr);
      // The label follows the fields before the dialog is accepted: 1000 pixels at 200 dpi are 5.0
      // inches.
      EXPECT_TRUE(paper->text().contains("5.0 in")) << paper->text().toStdString();
      qobject_cast<QDialog*>(w)->accept();
    });
    EXPECT_TRUE(dialogs.chooseFigureSize("Graph Image", size));
    EXPECT_FALSE(r.timedOut());
  }
  EXPECT_LE(size.width, kFigureMaxSide);
  // The field may refuse the fifth digit, leaving 9999, or cut the number to its maximum; both
  // bounds together admit either.
  EXPECT_GE(size.width, 9999);
  EXPECT_EQ(size.height, 1000);
  EXPECT_EQ(size.dpi, 200);
  const FigureSize before = size;
  {
    ModalResponder r([](QWidget* w) {
      w->findChild<QSpinBox*>("dpi")->setValue(72);
      key(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialogs.chooseFigureSize("Graph Image", size));
    EXPECT_FALSE(r.timedOut());
  }
  EXPECT_EQ(size.dpi, before.dpi);
  // Without a user nothing waits: the question is cancelled at once.
  UnattendedDialogs unattended;
  // No responder is set up here, so a call that waited for a user would hang the test.
  EXPECT_FALSE(unattended.chooseFigureSize("Graph Image", size));
  EXPECT_EQ(size.width, before.width);
}

TEST(QtDialogs, PromptsAreWideEnoughForTheirMessageAndAPath) {
  QtDialogs dialogs;
  const QString path = "/home/user/spectra/2026-12-15/so2_240GHz_scan_0042.lwa";
  int widthSeen = 0;
  auto check = [&](QWidget* w) {
    widthSeen = w->width();
    // The room is measured in the dialog's own font, so the check holds whatever font the platform
    // supplies.
    const int room = w->fontMetrics().averageCharWidth() * QtDialogs::kPromptMinChars;
    EXPECT_GE(w->width(), room);
    EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(path));
    qobject_cast<QDialog*>(w)->reject();
  };
  QString buffer;
  {
    ModalResponder r(check);
    dialogs.prompt("New Axis Name", "Enter the Desired Axis Name.", 261, buffer);
    EXPECT_TRUE(r.acted());
  }
  // A fixed floor in pixels backs up the font-based checks, which shrink along with a small font.
  EXPECT_GT(widthSeen, 300);
  {
    ModalResponder r(check);
    dialogs.threeButton("Inverse FFT Filter",
                        "Choose Low Pass or High pass and enter the # of Harmonics to remove",
                        "Low Pass", "High Pass", "Cancel", 10, buffer);
    // Needed before the width check below, since widthSeen would otherwise still hold the first
    // dialog's width.
    EXPECT_TRUE(r.acted());
  }
  EXPECT_GT(widthSeen, 300);
}

}  // namespace
}  // namespace mw
