// The form translation of TMultiLan: it sets texts on widgets, so it is built with the user
// interface, not with the language file reading.

#include "lang/Class_MultiLan.h"

#include "lang/Class_ProfileFile.h"
#include "ui/FormTexts.h"

#include <QWidget>

namespace {
// Texts reach Qt with plain line breaks: the "$N$" macro gives CR LF.
QString ToQt(const std::string& Text)
{
  QString S = QString::fromStdString(Text);
  S.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return S;
}

// Point sizes outside this range are no usable dialog font; they count as not given.
int FontSize(const TProfileFile& File)
{
  const int Size = ProfileInt(File.Value("Info", "Size"), TMultiLan::DefaultFontSize);
  return (Size >= 1 && Size <= 72) ? Size : TMultiLan::DefaultFontSize;
}
} // namespace

void TMultiLan::SetCaption(QObject* Component, const std::string& Text) const
{
  FormTexts::SetCaption(Component, ToQt(ExpandMacros(Text)));
}

void TMultiLan::SetHint(QObject* Component, const std::string& Text) const
{
  FormTexts::SetHint(Component, ToQt(ExpandMacros(Text)));
}

void TMultiLan::TranslateForm(QWidget* Form) const
{
  if (!Form)
    return;
  TProfileFile File;
  File.Load(FFileName);
  const std::string Section = Form->metaObject()->className();
  auto Text = [&](const std::string& Key) { return File.Value(Section, Key); };

  SetCaption(Form, Text(".Caption"));
  FormTexts::ApplyFont(Form, ToQt(File.Value("Info", "Font", DefaultFontName)), FontSize(File));
  for (QObject* Component : FormTexts::Components(Form)) {
    if (FormTexts::HasTagMinusOne(Component) || FormTexts::IsLabelledEditLabel(Component))
      continue;
    const std::string Name = Component->objectName().toStdString();
    SetCaption(Component, Text(Name + ".Caption"));
    SetHint(Component, Text(Name + ".Hint"));
    if (const int Count = FormTexts::ItemCount(Component); Count > 0) {
      std::vector<QString> Items;
      for (int N = 0; N < Count; ++N)
        Items.push_back(ToQt(ExpandMacros(Text(Name + ".Item" + std::to_string(N)))));
      FormTexts::SetItems(Component, Items);
    }
    for (int N = 0; N < FormTexts::ColumnCount(Component); ++N)
      FormTexts::SetColumn(Component, N,
                           ToQt(ExpandMacros(Text(Name + ".Column" + std::to_string(N)))));
  }
}
