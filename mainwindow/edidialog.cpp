#include "mainwindow/edidialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include "core/method/texts.h"
#include "core/formats/reader.h"

namespace orvika::window {

namespace {

// The error limit box: what a relative error can sensibly be.
constexpr double LimitMin = 0.01;
constexpr double LimitMax = 10.0;
constexpr double LimitStep = 0.01;
constexpr int LimitDecimals = 2;
constexpr int ReportLines = 8;
constexpr int DialogWidth = 460;

QString Points(std::int32_t n) {
  return n == 1 ? QStringLiteral("1 point") : QStringLiteral("%1 points").arg(n);
}

}  // namespace

TIntakeChoices FirstEdiChoice() {
  TIntakeChoices choice;
  choice.ExcludeBreakers = ExcludesBreakersByDefault(TSoundingKind::TransferFunction);
  return choice;
}

std::optional<TWindowDataLimits> IntakeDataLimits(const TSoundingData &data, const TIntakeChoices &choice) {
  TWorkspace ws;
  InstallIntake(ws, data, choice);
  return WindowLimitsFromData(ws);
}

bool EdiReadsInAnotherMode(std::string_view bytes, std::string_view stem, const TTfOptions &tried) {
  for (TTfMode mode : AllTfModes)
    if (mode != tried.Mode && !ImportTransferFunction(bytes, stem, {mode, tried.ErrorFloor}).Refusal) return true;
  return false;
}

}  // namespace orvika::window

using namespace orvika::window;

TEdiDialog::TEdiDialog(std::string bytes, std::string stem, const orvika::TIntakeChoices &choice,
                       orvika::TTfImport import, bool limitsFromData, QWidget *parent)
    : QDialog(parent),
      FBytes(std::move(bytes)),
      FStem(std::move(stem)),
      FErrorFloor(choice.Tf.ErrorFloor),
      FImport(std::move(import)) {
  setObjectName(QStringLiteral("EdiDialog"));
  setWindowTitle(QStringLiteral("Import EDI file"));
  setModal(true);

  ModeBox = new QComboBox(this);
  ModeBox->setObjectName(QStringLiteral("EdiModeBox"));
  for (orvika::TTfMode mode : orvika::AllTfModes) {
    const std::string_view title = orvika::TfModeTitle(mode);
    ModeBox->addItem(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    if (mode == choice.Tf.Mode) ModeBox->setCurrentIndex(ModeBox->count() - 1);
  }

  ReportText = new QPlainTextEdit(this);
  ReportText->setObjectName(QStringLiteral("EdiReport"));
  ReportText->setReadOnly(true);
  ReportText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  ReportText->setMinimumHeight(ReportText->fontMetrics().lineSpacing() * ReportLines);

  LimitBox = new QDoubleSpinBox(this);
  LimitBox->setObjectName(QStringLiteral("EdiErrorLimit"));
  LimitBox->setRange(LimitMin, LimitMax);
  LimitBox->setSingleStep(LimitStep);
  LimitBox->setDecimals(LimitDecimals);
  LimitBox->setValue(choice.ErrorLimit);

  ExcludeBox = new QCheckBox(QStringLiteral("Exclude points that break the depth order"), this);
  ExcludeBox->setObjectName(QStringLiteral("EdiExcludeBreakers"));
  ExcludeBox->setChecked(choice.ExcludeBreakers);

  LimitsBox = new QCheckBox(QString::fromLatin1(orvika::texts::SetLimitsFromData), this);
  LimitsBox->setObjectName(QStringLiteral("EdiLimitsFromData"));
  LimitsBox->setChecked(limitsFromData);

  ExclusionLabel = new QLabel(this);
  ExclusionLabel->setObjectName(QStringLiteral("EdiExclusions"));
  ExclusionLabel->setWordWrap(true);

  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Buttons->setObjectName(QStringLiteral("EdiButtons"));
  Buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("EdiOk"));
  Buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("EdiCancel"));

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Mode:"), ModeBox);
  form->addRow(QStringLiteral("Exclude points with error from:"), LimitBox);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(ReportText);
  layout->addLayout(form);
  layout->addWidget(ExcludeBox);
  layout->addWidget(ExclusionLabel);
  layout->addWidget(LimitsBox);
  layout->addWidget(Buttons);

  connect(ModeBox, &QComboBox::currentIndexChanged, this, [this] { Reimport(); });
  connect(LimitBox, &QDoubleSpinBox::valueChanged, this, [this] { UpdateExclusions(); });
  connect(ExcludeBox, &QCheckBox::toggled, this, [this] { UpdateExclusions(); });
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  ShowImport();
  layout->activate();
  resize(std::max(DialogWidth, sizeHint().width()), sizeHint().height());
}

orvika::TIntakeChoices TEdiDialog::Choice() const {
  orvika::TIntakeChoices choice;
  choice.Tf.Mode = orvika::AllTfModes[static_cast<std::size_t>(ModeBox->currentIndex())];
  choice.Tf.ErrorFloor = FErrorFloor;
  choice.ExcludeBreakers = ExcludeBox->isChecked();
  choice.ErrorLimit = LimitBox->value();
  return choice;
}

bool TEdiDialog::LimitsFromData() const { return LimitsBox->isChecked(); }

void TEdiDialog::Reimport() {
  FImport = orvika::ImportTransferFunction(FBytes, FStem, Choice().Tf);
  ShowImport();
}

void TEdiDialog::ShowImport() {
  FRead = orvika::TfReadResult(FImport);
  QStringList lines;
  for (const std::string &line : orvika::TfReportLines(FImport)) lines << QString::fromStdString(line);
  ReportText->setPlainText(lines.join(u'\n'));
  Buttons->button(QDialogButtonBox::Ok)->setEnabled(!FImport.Refusal);
  UpdateExclusions();
}

void TEdiDialog::UpdateExclusions() {
  // The box names the limits it will set for the points the choices leave in.
  const std::optional<orvika::TWindowDataLimits> limits =
      !FImport.Refusal ? IntakeDataLimits(FRead.Data, Choice()) : std::nullopt;
  QString limitsText = QString::fromLatin1(orvika::texts::SetLimitsFromData);
  if (limits)
    limitsText += QStringLiteral(" (%1)").arg(QString::fromStdString(
        orvika::texts::LimitRangeText(limits->Sliders.RhoMin, limits->Sliders.RhoMax)));
  LimitsBox->setText(limitsText);
  if (FImport.Refusal) {
    ExclusionLabel->setText(QStringLiteral("This mode gives no sounding: choose another."));
    return;
  }
  const orvika::TIntakeChoices choice = Choice();
  const orvika::TIntake counts = orvika::CountIntake(FRead.Data, choice);
  const auto breaking = static_cast<std::int32_t>(counts.Breaking.size());
  QString text = QStringLiteral("Excluded for an error of %1 or more: %2 of %3.")
                     .arg(LimitBox->textFromValue(choice.ErrorLimit), Points(counts.ExcludedByError))
                     .arg(FImport.Points.size());
  text += u'\n';
  text += choice.ExcludeBreakers
              ? QStringLiteral("Excluded for breaking the depth order: %1.").arg(Points(breaking))
              : QStringLiteral("Breaking the depth order, left included: %1.").arg(Points(breaking));
  ExclusionLabel->setText(text);
}
