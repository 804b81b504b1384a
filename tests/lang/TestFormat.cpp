// The formatter of language texts: good formats give the expected text, bad ones never throw
// and never read past their arguments.

#include "core/Format.h"
#include "core/FormatParser.h"

#include <QTest>

using TArgs = std::vector<TFormatArg>;
// Lets QVariant carry a list of arguments, which the Args column and its QFETCH need.
Q_DECLARE_METATYPE(TArgs)

namespace {
TFormatArg S(const char* V)
{
  return std::string(V);
}
TFormatArg I(int64_t V)
{
  return V;
}
TFormatArg D(double V)
{
  return V;
}

// "s", "i" or "f" for each argument use, "@n" when the index is not the next one.
QString UsesText(const std::string& Fmt)
{
  QString Out;
  int Expected = 0;
  for (const TArgUse& U : ArgumentUses(Fmt)) {
    if (U.Index != Expected)
      Out += QStringLiteral("@%1").arg(U.Index);
    Out += U.Kind == TArgKind::Text ? 's' : U.Kind == TArgKind::Integer ? 'i' : 'f';
    Expected = U.Index + 1;
  }
  return Out;
}
} // namespace

// Two tables cover two views of a format: Formats checks the finished text, ArgumentUses which
// arguments a format would read and as what kind.
class TestFormat : public QObject {
  Q_OBJECT

private slots:
  void Formats_data()
  {
    QTest::addColumn<QString>("Fmt");
    QTest::addColumn<TArgs>("Args");
    QTest::addColumn<QString>("Expected");

    // Plain texts still go through the formatter.
    QTest::newRow("no placeholder") << "Hello" << TArgs{} << "Hello";
    QTest::newRow("double percent") << "100%% done" << TArgs{} << "100% done";
    QTest::newRow("lone percent") << "100% done" << TArgs{} << "100% done";
    QTest::newRow("percent at end") << "50%" << TArgs{} << "50%";
    QTest::newRow("extra args ignored") << "x" << TArgs{S("a"), I(1)} << "x";

    // Texts.
    QTest::newRow("s") << "File %s not found." << TArgs{S("/tmp/a b.jpg")}
                       << "File /tmp/a b.jpg not found.";
    QTest::newRow("s width") << "[%6s]" << TArgs{S("ab")} << "[    ab]";
    QTest::newRow("s left") << "[%-6s]" << TArgs{S("ab")} << "[ab    ]";
    QTest::newRow("s precision") << "[%.3s]" << TArgs{S("abcdef")} << "[abc]";
    // Width counts characters, not bytes. The text is five bytes but three characters, so width 4
    // adds one blank.
    QTest::newRow("s utf8 width") << "[%4s]" << TArgs{S("\xC3\xA9t\xC3\xA9")}
                                  << QString::fromUtf8("[ \xC3\xA9t\xC3\xA9]");
    // The cut also counts characters: two of them are three bytes here, and no character is split.
    QTest::newRow("s utf8 cut") << "[%.2s]" << TArgs{S("\xC3\xA9t\xC3\xA9")}
                                << QString::fromUtf8("[\xC3\xA9t]");
    // An argument's own percent signs are not formatted again.
    QTest::newRow("s keeps percent in arg") << "%s" << TArgs{S("%d%%")} << "%d%%";
    QTest::newRow("upper-case type") << "%S" << TArgs{S("x")} << "x";

    // Integers.
    QTest::newRow("d") << "%d x %d x %d" << TArgs{I(1280), I(1024), I(32)} << "1280 x 1024 x 32";
    QTest::newRow("d negative") << "%d" << TArgs{I(-42)} << "-42";
    // Precision pads with zeros to that many digits, and the minus sign is not counted.
    QTest::newRow("d precision") << "%.4d|%.3d" << TArgs{I(7), I(-5)} << "0007|-005";
    QTest::newRow("d width") << "[%5d][%-5d]" << TArgs{I(42), I(42)} << "[   42][42   ]";
    // The positive of this value does not fit in int64_t, so the sign cannot be handled by plain
    // negation.
    QTest::newRow("d int64 min") << "%d" << TArgs{I(INT64_MIN)} << "-9223372036854775808";
    // Arguments are 64 bits wide, but -1 comes out as a 32-bit value, here and in the %x row.
    QTest::newRow("u of -1") << "%u" << TArgs{I(-1)} << "4294967295";
    QTest::newRow("x") << "%x|%.4x|%x" << TArgs{I(255), I(10), I(-1)} << "FF|000A|FFFFFFFF";
    // A star takes its width from the argument before the value: 4 is the width and 7 the number.
    QTest::newRow("star width") << "[%*d]" << TArgs{I(4), I(7)} << "[   7]";
    // 2.25 is exact in binary and so a true tie, which goes to the even digit: 2.2, not 2.3.
    QTest::newRow("star precision") << "[%.*f]" << TArgs{I(1), D(2.25)} << "[2.2]";

    // Reals.
    QTest::newRow("f default") << "%f" << TArgs{D(4.5)} << "4.50";
    QTest::newRow("f percent") << "%.1f%%" << TArgs{D(84.3137)} << "84.3%";
    QTest::newRow("f zero") << "%.1f%%" << TArgs{D(0.0)} << "0.0%";
    QTest::newRow("f width") << "[%8.3f]" << TArgs{D(-3.14159)} << "[  -3.142]";
    // Without a precision there are 15 significant digits, one before the point and 14 after, and
    // the exponent has at least three.
    QTest::newRow("e") << "%e" << TArgs{D(1.0)} << "1.00000000000000E+000";
    // For %e the precision counts all significant digits, so 3 gives 1.23 and not 1.235.
    QTest::newRow("e precision") << "%.3e" << TArgs{D(-12345.678)} << "-1.23E+004";
    QTest::newRow("g") << "%g|%g" << TArgs{D(4.5), D(1e20)} << "4.5|1E+020";
    QTest::newRow("n") << "%n" << TArgs{D(1234567.891)} << "1,234,567.89";
    QTest::newRow("n negative") << "%.0n" << TArgs{D(-1234.0)} << "-1,234";
    QTest::newRow("m") << "%m" << TArgs{D(1234.5)} << "1,234.50";
    QTest::newRow("nan inf") << "%f %f" << TArgs{D(std::nan("")), D(-HUGE_VAL)} << "NAN -INF";

    // The index form.
    QTest::newRow("index") << "%1:s %0:s" << TArgs{S("a"), S("b")} << "b a";
    // An index also moves the running position: after %1:s the plain %s takes argument 2, "c".
    QTest::newRow("index then next") << "%1:s %s %0:s" << TArgs{S("a"), S("b"), S("c")} << "b c a";
    QTest::newRow("index with width") << "[%0:-3d]" << TArgs{I(5)} << "[5  ]";

    // Placeholders without a fitting argument are written as they stand.
    QTest::newRow("missing arg") << "%s and %s" << TArgs{S("one")} << "one and %s";
    QTest::newRow("no args") << "Picture %s failed" << TArgs{} << "Picture %s failed";
    // The unfitting "x" is used up all the same, so %s gets "y" and the later placeholders stay in
    // step.
    QTest::newRow("text for integer") << "%d|%s" << TArgs{S("x"), S("y")} << "%d|y";
    QTest::newRow("integer for text") << "%s" << TArgs{I(3)} << "%s";
    QTest::newRow("real for integer") << "%d" << TArgs{D(2.5)} << "%d";
    QTest::newRow("integer for real") << "%.1f" << TArgs{I(2)} << "%.1f";
    QTest::newRow("index past end") << "%5:s" << TArgs{S("a")} << "%5:s";
    // The index is too large for a 32-bit integer and must not wrap round to a valid one.
    QTest::newRow("huge index") << "%99999999999:s" << TArgs{S("a")} << "%99999999999:s";
    QTest::newRow("star not integer") << "%*d" << TArgs{S("a"), I(1)} << "%*d";
    // A width from an argument has an upper limit too, so a bad value cannot ask for a huge text.
    QTest::newRow("star too wide") << "%*d" << TArgs{I(100000000), I(1)} << "%*d";

    // Malformed placeholders: the percent sign stays, the rest is plain text.
    QTest::newRow("unknown type") << "%z %p %c" << TArgs{S("a")} << "%z %p %c";
    QTest::newRow("unfinished") << "50%-" << TArgs{I(1)} << "50%-";
    QTest::newRow("unfinished index") << "%3:" << TArgs{I(1)} << "%3:";
    QTest::newRow("empty index") << "%:s" << TArgs{S("a")} << "%:s";
    QTest::newRow("huge width") << "%99999999s" << TArgs{S("a")} << "%99999999s";
    QTest::newRow("huge precision") << "%.99999999f" << TArgs{D(1.0)} << "%.99999999f";
    // The byte after the percent sign begins a two-byte character, which must come through whole.
    QTest::newRow("utf8 after percent")
        << "10%\xC3\xA9" << TArgs{} << QString::fromUtf8("10%\xC3\xA9");
  }

  void Formats()
  {
    QFETCH(QString, Fmt);
    QFETCH(TArgs, Args);
    QFETCH(QString, Expected);
    QCOMPARE(QString::fromStdString(Format(Fmt.toStdString(), Args)), Expected);
  }

  void ArgumentUses_data()
  {
    QTest::addColumn<QString>("Fmt");
    QTest::addColumn<QString>("Uses");
    QTest::newRow("none") << "100%% sure"
                          << "";
    QTest::newRow("kinds") << "%s %d %u %x %f %e %g %n %m"
                           << "siiifffff";
    QTest::newRow("reordered") << "%1:s %0:d"
                               << "@1s@0i";
    // Each star reads an integer of its own before the value, so this one placeholder uses three
    // arguments.
    QTest::newRow("stars") << "%*.*f"
                           << "iif";
    // A placeholder that is never completed claims no argument.
    QTest::newRow("malformed reads nothing") << "%z %-"
                                             << "";
  }

  void ArgumentUses()
  {
    QFETCH(QString, Fmt);
    QFETCH(QString, Uses);
    QCOMPARE(UsesText(Fmt.toStdString()), Uses);
  }
};

// The formatter works on plain strings, so no application object is needed.
QTEST_APPLESS_MAIN(TestFormat)
#include "TestFormat.moc"
