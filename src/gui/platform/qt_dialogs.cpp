/*
 * Asks the user questions through modal Qt dialogs: files, short texts, yes or no, fonts, figure
 * sizes, printing. The larger methods share one course: build the dialog on the stack over
 * parentWindow(), fill it from the caller's in/out argument, block in exec(), and write the
 * argument back after acceptance. Rejecting a dialog therefore leaves the caller's value as it
 * was. Since exec() returns before the method does, the lambdas connected to a dialog's widgets
 * can refer to the method's local variables. Only threeButton() needs a helper object, which keeps
 * a describing line in step with pointer, focus and text.
 */
#include "gui/platform/qt_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <iterator>

namespace mw {

QtDialogs::QtDialogs(QWidget* parent) { setParentWindow(parent); }

namespace {

// A prompt wide enough for a path or a long answer (the toolkit's own size fits only a short
// message), however short its message: its text field, or the dialog where it has none, gets
// the width. (A dialog whose layout fixes its size, as the input dialog's does, follows its
// fields, not a minimum set on the dialog.)
void giveRoom(QDialog& dialog, QWidget* field = nullptr) {
  const int room = dialog.fontMetrics().averageCharWidth() * QtDialogs::kPromptMinChars;
  if (field) {
    field->setMinimumWidth(room);
  } else {
    dialog.setMinimumWidth(room);
  }
}

}  // namespace

// Builds the filter list without duplicates. A type list of "*.cat;*.lin; *.cat" with the pattern
// "*.par" gives "*.par", "*.cat", "*.lin" and the entry for all files. A pattern already in the
// type list keeps its place there instead of moving to the front. The last entry is added in every
// case, so the list is never empty and selectFile() may take its first element.
QStringList QtDialogs::nameFilters(const FileRequest& req) {
  QStringList filters;
  for (const QString& part : req.typeList.split(';', Qt::SkipEmptyParts)) {
    const QString p = part.trimmed();
    if (!p.isEmpty() && !filters.contains(p)) filters << p;
  }
  const QString pattern = req.pattern.trimmed();
  if (!pattern.isEmpty() && !filters.contains(pattern)) filters.prepend(pattern);
  filters << QStringLiteral("All files (*)");
  return filters;
}

// Returns kExisting or kNewFile with the absolute path in `path`, or kCancelled. kNewFile can come
// only from a request for saving.
int QtDialogs::selectFile(const FileRequest& req, QString& path) {
  QFileDialog dialog(parentWindow(), req.title);
  dialog.setAcceptMode(req.forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(req.forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The caller learns from the result (1) that the name exists and asks its own question.
  if (req.forSaving) dialog.setOption(QFileDialog::DontConfirmOverwrite);

  const QStringList filters = nameFilters(req);
  dialog.setNameFilters(filters);
  // Besides choosing the filter, the pattern supplies the default suffix when it is one plain
  // "*.ending": mid(2) turns "*.cat" into "cat". Patterns such as "*.c*", "*.ca?" or "*.cat *.lin"
  // name no single ending and set none.
  const QString pattern = req.pattern.trimmed();
  dialog.selectNameFilter(pattern.isEmpty() ? filters.first() : pattern);
  // "*.cat" -> a typed name without extension gets ".cat".
  if (req.forSaving && pattern.startsWith(QLatin1String("*.")) && !pattern.contains(' ') &&
      pattern.indexOf('*', 1) < 0 && pattern.indexOf('?') < 0)
    dialog.setDefaultSuffix(pattern.mid(2));

  // A folder is simply opened. For a file path the name is filled in even when its folder does not
  // exist; the dialog then stays in the directory it would have shown anyway.
  if (!req.startPath.isEmpty()) {
    const QFileInfo start(req.startPath);
    if (start.isDir()) {
      dialog.setDirectory(start.absoluteFilePath());
    } else {
      if (start.absoluteDir().exists()) dialog.setDirectory(start.absolutePath());
      dialog.selectFile(start.fileName());
    }
  }

  if (dialog.exec() != QDialog::Accepted) return kCancelled;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return kCancelled;
  const QFileInfo info(chosen.first());
  if (info.isDir()) return kCancelled;  // a folder is no file to read or write
  path = info.absoluteFilePath();
  if (!req.forSaving) return info.exists() ? kExisting : kCancelled;
  return info.exists() ? kExisting : kNewFile;
}

// A maxLength of 0 or less means no limit. On cancel the buffer is left untouched.
bool QtDialogs::prompt(const QString& title, const QString& message, int maxLength,
                       QString& buffer) {
  QInputDialog dialog(parentWindow());
  dialog.setWindowTitle(title);
  dialog.setLabelText(message);
  dialog.setInputMode(QInputDialog::TextInput);
  // The field belongs to QInputDialog and is looked up by type, so it may come back null. The
  // limit is therefore applied to the text as well, before and after the dialog: with maxLength 8,
  // a preset of 12 characters is offered as its first 8.
  if (auto* edit = dialog.findChild<QLineEdit*>(); edit && maxLength > 0)
    edit->setMaxLength(maxLength);
  dialog.setTextValue(maxLength > 0 ? buffer.left(maxLength) : buffer);
  giveRoom(dialog, dialog.findChild<QLineEdit*>());
  if (dialog.exec() != QDialog::Accepted) return false;
  const QString answer = dialog.textValue();
  buffer = maxLength > 0 ? answer.left(maxLength) : answer;
  return true;
}

// Only Yes gives 1; No, Escape and closing the window all give 0. Enter answers Yes, the default
// button.
int QtDialogs::yesNo(const QString& title, const QString& message) {
  return QMessageBox::question(parentWindow(), title, message, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes
             ? 1
             : 0;
}

int QtDialogs::unsavedChanges(const QString& title, const QString& message) {
  QMessageBox box(QMessageBox::Warning, title, message,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parentWindow());
  box.setDefaultButton(QMessageBox::Save);
  // Escape and closing the window count as Cancel, which ends in the default case below: nothing
  // is saved or discarded without an explicit click or key press on that button.
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return kSaveThem;
    case QMessageBox::Discard:
      return kDiscardThem;
    default:
      return kKeepOpen;
  }
}

void QtDialogs::message(const QString& title, const QString& text) {
  QMessageBox::information(parentWindow(), title, text);
}

namespace {

// Keeps the line under a three-button dialog's choices on the choice: the button under the
// pointer, else the one Enter would press (the focused one, else button 1), and the text.
class ChoiceLine : public QObject {
 public:
  // The label is the parent, so this object goes when the dialog deletes its widgets. The
  // describing function is copied and does not depend on the lifetime of `notes`.
  ChoiceLine(QLabel* line, QLineEdit* edit, const ChoiceNotes& notes)
      : QObject(line), line_(line), edit_(edit), describe_(notes.describe) {
    edit->installEventFilter(this);
  }
  QLabel* line() const { return line_; }
  // `which` counts from 1 and must be 1 to 3, as it indexes the array of three without a check.
  void watch(QPushButton* button, int which) {
    buttons_[which - 1] = button;
    button->installEventFilter(this);
  }
  void refresh() {
    // hovered_ is 0 when the pointer is on no described button. With the focus on button 1 and the
    // pointer over button 2, button 2 is described; once the pointer leaves, the line returns to
    // button 1.
    line_->setText(describe_(hovered_ ? hovered_ : focused_, edit_->text()));
    // A longer text than the dialog has room for grows it, so no line is cut.
    if (line_->heightForWidth(line_->width()) > line_->height()) line_->window()->adjustSize();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // The position in the array plus one gives the button's number. The text field is not in the
    // array, so the search ends at its end and gives 4, which matches no button.
    const int which =
        static_cast<int>(std::find(std::begin(buttons_), std::end(buttons_), watched) -
                         std::begin(buttons_)) +
        1;
    // Only buttons 1 and 2 have a description to switch to. Entering or focusing button 3 changes
    // neither value.
    if (which == 1 || which == 2) {
      if (e->type() == QEvent::Enter) hovered_ = which;
      if (e->type() == QEvent::FocusIn) focused_ = which;
    }
    if (watched == edit_ && e->type() == QEvent::FocusIn) focused_ = 1;  // Enter: button 1
    if (e->type() == QEvent::Leave) hovered_ = 0;
    if (e->type() == QEvent::Enter || e->type() == QEvent::Leave || e->type() == QEvent::FocusIn)
      refresh();
    // The filter only watches: returning false lets the buttons and the field handle their events
    // normally.
    return false;
  }

 private:
  QLabel* line_;
  QLineEdit* edit_;
  std::function<QString(int, const QString&)> describe_;
  // Held as QObject pointers so that the filter's `watched` can be compared with them directly,
  // without a cast.
  QObject* buttons_[3] = {nullptr, nullptr, nullptr};
  int hovered_ = 0, focused_ = 1;
};

}  // namespace

// Returns the number of the button pressed, 1 to 3. `text` presets the field and receives the
// edited text for buttons 1 and 2 only; button 3 leaves it unchanged. Without a describing
// function in `notes`, the dialog has no line under its buttons.
int QtDialogs::threeButton(const QString& title, const QString& message, const QString& b1,
                           const QString& b2, const QString& b3, int maxLength, QString& text,
                           const ChoiceNotes& notes) {
  QDialog dialog(parentWindow());
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(message, &dialog);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName(QStringLiteral("text"));
  if (maxLength > 0) edit->setMaxLength(maxLength);
  edit->setText(text);
  layout->addWidget(edit);
  auto* row = new QHBoxLayout;
  row->addStretch();
  ChoiceLine* choice = nullptr;
  if (notes.describe) {
    auto* line = new QLabel(&dialog);
    line->setObjectName(QStringLiteral("choiceNote"));
    // The description is made from what the user types, so it must not be taken for rich text: a
    // typed "<b>" should appear as such.
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    // Room for a description of a few lines from the start, so the dialog does not jump.
    line->setMinimumWidth(line->fontMetrics().averageCharWidth() * 72);
    line->setMinimumHeight(line->fontMetrics().lineSpacing() * 4);
    line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    choice = new ChoiceLine(line, edit, notes);
    QObject::connect(edit, &QLineEdit::textChanged, choice, [choice] { choice->refresh(); });
  }
  const QString captions[3] = {b1, b2, b3};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(captions[i], &dialog);
    button->setObjectName(QStringLiteral("button%1").arg(i + 1));
    // Enter presses the focused button; from the text field, button 1.
    button->setAutoDefault(true);
    button->setDefault(i == 0);
    // The list of tips may be shorter than three, so the index is checked before use.
    if (i < notes.tips.size() && !notes.tips[i].isEmpty()) button->setToolTip(notes.tips[i]);
    if (choice) choice->watch(button, i + 1);
    // `i` is captured by value because the loop goes on. The results are 1 to 3, which leaves 0
    // for a rejected dialog.
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, i] { dialog.done(i + 1); });
    row->addWidget(button);
  }
  layout->addLayout(row);
  if (choice) {
    layout->addWidget(choice->line());
    // The field got its text before textChanged was connected, so the first description has to be
    // asked for here.
    choice->refresh();
  }
  giveRoom(dialog, edit);

  // Escape and closing the window reject the dialog, which reports 0: that is button 3.
  const int result = dialog.exec();
  if (result < 1 || result > 3) return 3;
  if (result != 3) text = maxLength > 0 ? edit->text().left(maxLength) : edit->text();
  return result;
}

// On OK the choice is written back to `font`; on Cancel `font` stays as it was, whatever the
// preview showed.
bool QtDialogs::chooseFont(const QString& title, const QString& sample, FontChoice& font) {
  QDialog dialog(parentWindow());
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto* family = new QFontComboBox(&dialog);
  family->setObjectName(QStringLiteral("family"));
  // With no family given, the box keeps the font it starts with, and OK then returns that one.
  if (!font.family.isEmpty()) family->setCurrentFont(QFont(font.family));
  auto* size = new QSpinBox(&dialog);
  size->setObjectName(QStringLiteral("size"));
  size->setRange(kMinFontSize, kMaxFontSize);
  size->setValue(font.size);  // out-of-range presets are forced into 4..60
  auto* bold = new QCheckBox(QObject::tr("Bold"), &dialog);
  bold->setObjectName(QStringLiteral("bold"));
  bold->setChecked(font.bold);
  // The colour is kept as an int of the form 0xRRGGBB: 0xff8000 is red 255, green 128, blue 0. The
  // mask drops any higher bits.
  QColor color = QColor::fromRgb(static_cast<QRgb>(font.color & 0xffffff));
  auto* colorButton = new QPushButton(QObject::tr("Colour..."), &dialog);
  colorButton->setObjectName(QStringLiteral("color"));
  // Otherwise this button could become the one Enter presses and open the colour dialog instead of
  // accepting.
  colorButton->setAutoDefault(false);
  form->addRow(QObject::tr("Font"), family);
  form->addRow(QObject::tr("Size"), size);
  form->addRow(QString(), bold);
  form->addRow(QObject::tr("Colour"), colorButton);
  layout->addLayout(form);
  auto* preview = new QLabel(sample, &dialog);
  preview->setObjectName(QStringLiteral("sample"));
  preview->setAlignment(Qt::AlignCenter);
  preview->setMinimumHeight(80);
  layout->addWidget(preview);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);

  // Shows the current state of all the controls in the sample and on the colour button. It
  // captures by reference, so it reads the colour as last picked.
  auto refresh = [&] {
    QFont f = family->currentFont();
    f.setPointSize(size->value());
    f.setBold(bold->isChecked());
    preview->setFont(f);
    preview->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
    // The caption must stay readable on its own colour: dark blue (0, 0, 128) has a lightness of
    // 64, below 128, and gets white text, while a pale colour gets black.
    colorButton->setStyleSheet(QStringLiteral("background-color: %1; color: %2")
                                   .arg(color.name(), color.lightness() < 128
                                                          ? QStringLiteral("white")
                                                          : QStringLiteral("black")));
  };
  QObject::connect(family, &QFontComboBox::currentFontChanged, &dialog, refresh);
  QObject::connect(size, &QSpinBox::valueChanged, &dialog, refresh);
  QObject::connect(bold, &QCheckBox::toggled, &dialog, refresh);
  QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
    const QColor picked = QColorDialog::getColor(color, &dialog, title);
    // Cancelling the colour dialog returns an invalid colour, and the earlier one is kept.
    if (picked.isValid()) {
      color = picked;
      refresh();
    }
  });
  refresh();

  if (dialog.exec() != QDialog::Accepted) return false;
  font.family = family->currentFont().family();
  font.size = std::clamp(size->value(), kMinFontSize, kMaxFontSize);
  font.bold = bold->isChecked();
  // rgb() carries an alpha of 255 in its top byte. Without the mask the stored int would not be
  // the plain 0xRRGGBB that is read at the start.
  font.color = static_cast<int>(color.rgb() & 0xffffff);
  return true;
}

// Presets outside the figure limits are moved to the nearest limit by the spin boxes, so an
// accepted size lies within them. `size` is changed only on OK.
bool QtDialogs::chooseFigureSize(const QString& title, FigureSize& size) {
  QDialog dialog(parentWindow());
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto field = [&dialog](const char* name, int lo, int hi, int value, const QString& unit) {
    auto* f = new QSpinBox(&dialog);
    f->setObjectName(QString::fromLatin1(name));
    // The range must be set before the value: a new spin box runs from 0 to 99 and would cut a
    // width of 1600 to 99.
    f->setRange(lo, hi);
    f->setValue(value);
    f->setSuffix(unit);
    f->setAccelerated(true);
    return f;
  };
  auto* width = field("width", kFigureMinSide, kFigureMaxSide, size.width, " px");
  auto* height = field("height", kFigureMinSide, kFigureMaxSide, size.height, " px");
  auto* dpi = field("dpi", kFigureMinDpi, kFigureMaxDpi, size.dpi, " dpi");
  form->addRow(QObject::tr("Width"), width);
  form->addRow(QObject::tr("Height"), height);
  form->addRow(QObject::tr("Resolution"), dpi);
  layout->addLayout(form);
  auto* paper = new QLabel(&dialog);
  paper->setObjectName(QStringLiteral("paper"));
  layout->addWidget(paper);
  auto* cursors = new QCheckBox(QObject::tr("Include cursors"), &dialog);
  cursors->setObjectName(QStringLiteral("includeCursors"));
  cursors->setToolTip(QObject::tr("Draw both cursors and the rectangle between them"));
  cursors->setChecked(size.includeCursors);
  layout->addWidget(cursors);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // The size on paper, where the text sizes of the figure are their point sizes.
  auto showPaper = [=] {
    // The cast avoids an integer division, and the dpi field's minimum keeps the divisor above
    // zero. 1600 x 1000 pixels at 150 dpi give 10.7 x 6.7 in, or 271 x 169 mm.
    const double w = double(width->value()) / dpi->value(),
                 h = double(height->value()) / dpi->value();
    paper->setText(QObject::tr("On paper: %1 x %2 in (%3 x %4 mm)")
                       .arg(w, 0, 'f', 1)
                       .arg(h, 0, 'f', 1)
                       .arg(w * 25.4, 0, 'f', 0)
                       .arg(h * 25.4, 0, 'f', 0));
  };
  for (QSpinBox* f : {width, height, dpi})
    QObject::connect(f, &QSpinBox::valueChanged, &dialog, showPaper);
  showPaper();
  giveRoom(dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The values are assigned by position, so their order must match the order of the fields in
  // FigureSize.
  size = {width->value(), height->value(), dpi->value(), cursors->isChecked()};
  return true;
}

// The dialog works directly on the caller's printer, which holds the user's settings when this
// returns true. Nothing is printed here.
bool QtDialogs::confirmPrint(const QString& title, QPrinter& printer) {
  QPrintDialog dialog(&printer, parentWindow());
  dialog.setWindowTitle(title);
  return dialog.exec() == QDialog::Accepted;
}

// Shows `text` read-only for approval and returns true only when the button captioned `accept` is
// used. That button is the default, so Enter accepts.
bool QtDialogs::confirmText(const QString& title, const QString& message, const QString& text,
                            const QString& accept) {
  QDialog dialog(parentWindow());
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(message, &dialog);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(label);
  auto* shown = new QPlainTextEdit(text, &dialog);
  shown->setReadOnly(true);
  // Long lines scroll sideways instead of wrapping, which together with the fixed-width font keeps
  // columns aligned.
  shown->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  shown->setFont(fixed);
  // Room for a whole .lin line (about 100 characters) and a dozen of them.
  const QFontMetrics fm(fixed);
  // The size follows the font up to a limit in pixels, so that a large font does not make the
  // dialog outgrow the screen. Characters 8 pixels wide give 832; at 12 pixels the 1248 wanted are
  // cut to 1100.
  shown->setMinimumSize(std::min(104 * fm.averageCharWidth(), 1100),
                        std::min(13 * fm.lineSpacing(), 500));
  layout->addWidget(shown);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
  QPushButton* yes = buttons->addButton(accept, QDialogButtonBox::AcceptRole);
  yes->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace mw
