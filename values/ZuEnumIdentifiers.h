#pragma once

#include "values/ZuEnumParser.h"

// The identifier tables of the enumerations read and written by name. Owners of the
// enumeration types forward their Parse and GetName to these parsers.

extern const ZuEnumParser ZuEnumControlType;
extern const ZuEnumParser ZuEnumCaptionType;
extern const ZuEnumParser ZuEnumModalValue;
extern const ZuEnumParser ZuEnumCheckBoxState;
extern const ZuEnumParser ZuEnumStdCursor;
extern const ZuEnumParser ZuEnumStdFont;
extern const ZuEnumParser ZuEnumStdColor;
extern const ZuEnumParser ZuEnumStdBitmap;
extern const ZuEnumParser ZuEnumStdIcon;
extern const ZuEnumParser ZuEnumHorizontalObjectLayout;
extern const ZuEnumParser ZuEnumVerticalObjectLayout;
extern const ZuEnumParser ZuEnumThreadPriority;
extern const ZuEnumParser ZuEnumLanguage;
extern const ZuEnumParser ZuEnumCountry;
extern const ZuEnumParser ZuEnumBitmapFill;
extern const ZuEnumParser ZuEnumColorOp;
extern const ZuEnumParser ZuEnumAlignment;
extern const ZuEnumParser ZuEnumStdSize;
extern const ZuEnumParser ZuEnumEqualizerBandType;
extern const ZuEnumParser ZuEnumLowPassSlope;
extern const ZuEnumParser ZuEnumHighPassSlope;
extern const ZuEnumParser ZuEnumEditorMode;
extern const ZuEnumParser ZuEnumPointListType;
extern const ZuEnumParser ZuEnumSmoothingType;
extern const ZuEnumParser ZuEnumSignalGeneratorMode;
extern const ZuEnumParser ZuEnumChannelMode;
extern const ZuEnumParser ZuEnumRangeMode;
extern const ZuEnumParser ZuEnumMultiParameterMode;
extern const ZuEnumParser ZuEnumMultiParameterValueMode;
extern const ZuEnumParser ZuEnumNoteControllerMode;

// Parsers of the enumerations without a class of their own.
int32_t ParseStdSize(const ZuString& text);
int32_t ParseEqualizerBandType(const ZuString& text);
int32_t ParseLowPassSlope(const ZuString& text);
int32_t ParseHighPassSlope(const ZuString& text);
int32_t ParseEditorMode(const ZuString& text);
int32_t ParsePointListType(const ZuString& text);
int32_t ParseSmoothingType(const ZuString& text);
int32_t ParseSignalGeneratorMode(const ZuString& text);
int32_t ParseChannelMode(const ZuString& text);
