#pragma once
// Where a picture goes on the desktop: the automatic choice of a drawing rule and the rectangle
// each rule gives. All arithmetic follows the extended-precision rules of the design exactly.

#include "data/Types.h"

#include <QRect>
#include <cstdint>

// Positions outside 0..7 (a damaged list file) are drawn as bpAuto.
TBGPos ValidPosition(int Position);
// The concrete drawing rule (bpFitHeight .. bpBlurFill) for a stored position.
TBGPos ConcreteRule(TBGPos Position, int SrcWidth, int SrcHeight, int DeskWidth, int DeskHeight);
// The rectangle the whole source is drawn into: the stretched rectangle for the scaling rules,
// the unscaled picture's place for bpCenter, the first tile for bpTile, the Auto-fit rectangle
// for bpBlurFill.
QRect PlacedRect(TBGPos Rule, int SrcWidth, int SrcHeight, int DeskWidth, int DeskHeight);
// Whether the rule scales the picture (and the desktop colour is filled in first).
bool RuleScales(TBGPos Rule);
bool RuleFills(TBGPos Rule);
// "FitWidth" and so on, as the command-line tool prints it.
const char* RuleName(TBGPos Rule);
// Round(Size * Fraction), the calendar's placement in the target.
int RoundedFraction(int Size, double Fraction);
