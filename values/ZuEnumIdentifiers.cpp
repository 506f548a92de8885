/*
 * Turns the identifier strings of the toolkit's enumerations into integers. Each enumeration
 * passes through the same three layers: an array of names, a ZuIdentifierTable over that array
 * with the entry count as template argument, and a ZuEnumParser over the table. The arrays and
 * tables are private to this file, so other code reaches the names through the parsers or, for
 * nine of them, through the Parse functions at the end. No entry carries a number of its own, so
 * its position in the array is the only thing here that ties a name to a value. Arrays, tables and
 * parsers are const and hold no changing state.
 */
#include "values/ZuEnumIdentifiers.h"

namespace {

// Positions count from 0: "empty" is 0, "window" 2, "button" 6 and "menubar" 21. A name inserted
// in the middle moves every later one up by one, so a change of order here must be matched by
// whatever numbers the values elsewhere.
const char* const ControlTypeNames[] = {
    "empty", "nobackground", "window", "panel", "control", "static", "button", "captionbutton", "checkbox",
    "tracker", "rotator", "knob", "hscrollbar", "vscrollbar", "edit", "switcher", "progressbar", "listbox",
    "treecontrol", "tabset", "menu", "menubar",
};
// The template argument repeats the number of names above, 22 here, and has to change together
// with the array. constinit makes the compiler reject the table if it can't be initialized at
// compile time, so it is ready before the dynamic initializers of other source files run and can
// be used from them.
constinit const ZuIdentifierTable<22> ControlTypeTable(ControlTypeNames);

const char* const CaptionTypeNames[] = {
    "none", "small", "normal", "large",
};
constinit const ZuIdentifierTable<4> CaptionTypeTable(CaptionTypeNames);

// The same word can stand in several tables at different positions: "no" is 4 here, 5 among the
// cursors and 1 among the bitmaps. A number has a meaning only together with the table it came
// from.
const char* const ModalValueNames[] = {
    "none", "ok", "cancel", "yes", "no",
};
constinit const ZuIdentifierTable<5> ModalValueTable(ModalValueNames);

// Three states, not a boolean: "off" is 0, "on" 1 and "grayed" 2, so a test for non-zero would
// take grayed for on.
const char* const CheckBoxStateNames[] = {
    "off", "on", "grayed",
};
constinit const ZuIdentifierTable<3> CheckBoxStateTable(CheckBoxStateNames);

const char* const StdCursorNames[] = {
    "arrow", "wait", "cross", "ibeam", "link", "no", "pen", "eraser", "selection", "move", "size", "arrowud",
    "arrowlr", "hollow",
};
constinit const ZuIdentifierTable<14> StdCursorTable(StdCursorNames);

// "normal" is position 0 here but 2 among the caption types, so the two tables can't share
// entries.
const char* const StdFontNames[] = {
    "normal", "bold", "italic", "small", "large1", "large2", "large3", "large4",
};
constinit const ZuIdentifierTable<8> StdFontTable(StdFontNames);

const char* const StdColorNames[] = {
    "text", "shape", "highlight", "light", "dark", "red", "green", "blue",
};
constinit const ZuIdentifierTable<8> StdColorTable(StdColorNames);

const char* const StdBitmapNames[] = {
    "yes", "no", "notice", "question", "exclamation",
};
constinit const ZuIdentifierTable<5> StdBitmapTable(StdBitmapNames);

// Order is by position, not by alphabet. The check box icons stand together at 47, 48 and 49 in
// the same off, on, grayed order as the check box states; an icon added before them would shift
// all three.
const char* const StdIconNames[] = {
    "left", "right", "up", "down", "add", "delete", "moveup", "movedown", "duplicate", "report", "list",
    "eye", "plus", "minus", "mul", "div", "close", "maximize", "unmaximize", "minimize", "help", "collapse",
    "load", "save", "saveas", "deletefile", "directory", "directoryup", "cancel", "ok", "default", "enable",
    "pencil", "selector", "eraser", "arrow", "clipboardcopy", "clipboardpaste", "process", "play", "pause",
    "zoomin", "zoomout", "zoomdefault", "bullet1", "bullet2", "bullet3", "checkboxoff", "checkboxon",
    "checkboxgrayed", "www", "mail", "phone",
};
constinit const ZuIdentifierTable<53> StdIconTable(StdIconNames);

// These names start with a capital, unlike those of the tables above. Keep the spelling of each
// table as it stands, since the strings are what the parser is given to compare with.
const char* const HorizontalObjectLayoutNames[] = {
    "Left", "Center", "Right",
};
constinit const ZuIdentifierTable<3> HorizontalObjectLayoutTable(HorizontalObjectLayoutNames);

// "Center" is position 1 here and in the horizontal table, while the outer names differ: "Top" and
// "Left" are both 0. Hence one table for each axis.
const char* const VerticalObjectLayoutNames[] = {
    "Top", "Center", "Bottom",
};
constinit const ZuIdentifierTable<3> VerticalObjectLayoutTable(VerticalObjectLayoutNames);

// Ascending order, with "Normal" in the middle at 3, "Idle" at 0 and "Critical" at 6.
const char* const ThreadPriorityNames[] = {
    "Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical",
};
constinit const ZuIdentifierTable<7> ThreadPriorityTable(ThreadPriorityNames);

// Nearly alphabetical, but not sorted: "Default" and "C" come first and "Nynorsk" comes last, at
// 141, after "Zulu". Sorting the list or adding a name at its alphabetical place would renumber
// the entries behind it; a name added at the end leaves the others alone.
const char* const LanguageNames[] = {
    "Default", "C", "Abkhazian", "Afan", "Afar", "Afrikaans", "Albanian", "Amharic", "Arabic", "Armenian",
    "Assamese", "Aymara", "Azerbaijani", "Bashkir", "Basque", "Bengali", "Bhutani", "Bihari", "Bislama",
    "Breton", "Bulgarian", "Burmese", "Byelorussian", "Cambodian", "Catalan", "Chinese", "Corsican",
    "Croatian", "Czech", "Danish", "Dutch", "English", "Esperanto", "Estonian", "Faroese", "Fiji", "Finnish",
    "French", "Frisian", "Gaelic", "Galician", "Georgian", "German", "Greek", "Greenlandic", "Guarani",
    "Gujarati", "Hausa", "Hebrew", "Hindi", "Hungarian", "Icelandic", "Indonesian", "Interlingua",
    "Interlingue", "Inuktitut", "Inupiak", "Irish", "Italian", "Japanese", "Javanese", "Kannada", "Kashmiri",
    "Kazakh", "Kinyarwanda", "Kirghiz", "Korean", "Kurdish", "Kurundi", "Laothian", "Latin", "Latvian",
    "Lingala", "Lithuanian", "Macedonian", "Malagasy", "Malay", "Malayalam", "Maltese", "Maori", "Marathi",
    "Moldavian", "Mongolian", "Nauru", "Nepali", "Norwegian", "Occitan", "Oriya", "Pashto", "Persian",
    "Polish", "Portuguese", "Punjabi", "Quechua", "RhaetoRomance", "Romanian", "Russian", "Samoan", "Sangho",
    "Sanskrit", "Serbian", "SerboCroatian", "Sesotho", "Setswana", "Shona", "Sindhi", "Singhalese", "Siswati",
    "Slovak", "Slovenian", "Somali", "Spanish", "Sundanese", "Swahili", "Swedish", "Tagalog", "Tajik",
    "Tamil", "Tatar", "Telugu", "Thai", "Tibetan", "Tigrinya", "Tonga", "Tsonga", "Turkish", "Turkmen", "Twi",
    "Uigur", "Ukrainian", "Urdu", "Uzbek", "Vietnamese", "Volapuk", "Welsh", "Wolof", "Xhosa", "Yiddish",
    "Yoruba", "Zhuang", "Zulu", "Nynorsk",
};
constinit const ZuIdentifierTable<142> LanguageTable(LanguageNames);

// Looks alphabetical but isn't throughout: "IvoryCoast" (53) stands between "CostaRica" (52) and
// "Croatia" (54), and both Congo entries stand among the names with C. A binary search over these
// strings would miss entries, and sorting them would change their numbers.
const char* const CountryNames[] = {
    "Default", "Afghanistan", "Albania", "Algeria", "AmericanSamoa", "Andorra", "Angola", "Anguilla",
    "Antarctica", "AntiguaAndBarbuda", "Argentina", "Armenia", "Aruba", "Australia", "Austria", "Azerbaijan",
    "Bahamas", "Bahrain", "Bangladesh", "Barbados", "Belarus", "Belgium", "Belize", "Benin", "Bermuda",
    "Bhutan", "Bolivia", "BosniaAndHerzegowina", "Botswana", "BouvetIsland", "Brazil",
    "BritishIndianOceanTerritory", "BruneiDarussalam", "Bulgaria", "BurkinaFaso", "Burundi", "Cambodia",
    "Cameroon", "Canada", "CapeVerde", "CaymanIslands", "CentralAfricanRepublic", "Chad", "Chile", "China",
    "ChristmasIsland", "CocosIslands", "Colombia", "Comoros", "DemocraticRepublicOfCongo",
    "PeoplesRepublicOfCongo", "CookIslands", "CostaRica", "IvoryCoast", "Croatia", "Cuba", "Cyprus",
    "CzechRepublic", "Denmark", "Djibouti", "Dominica", "DominicanRepublic", "EastTimor", "Ecuador", "Egypt",
    "ElSalvador", "EquatorialGuinea", "Eritrea", "Estonia", "Ethiopia", "FalklandIslands", "FaroeIslands",
    "Fiji", "Finland", "France", "MetropolitanFrance", "FrenchGuiana", "FrenchPolynesia",
    "FrenchSouthernTerritories", "Gabon", "Gambia", "Georgia", "Germany", "Ghana", "Gibraltar", "Greece",
    "Greenland", "Grenada", "Guadeloupe", "Guam", "Guatemala", "Guinea", "GuineaBissau", "Guyana", "Haiti",
    "HeardAndMcDonaldIslands", "Honduras", "HongKong", "Hungary", "Iceland", "India", "Indonesia", "Iran",
    "Iraq", "Ireland", "Israel", "Italy", "Jamaica", "Japan", "Jordan", "Kazakhstan", "Kenya", "Kiribati",
    "DemocraticRepublicOfKorea", "RepublicOfKorea", "Kuwait", "Kyrgyzstan", "Lao", "Latvia", "Lebanon",
    "Lesotho", "Liberia", "LibyanArabJamahiriya", "Liechtenstein", "Lithuania", "Luxembourg", "Macau",
    "Macedonia", "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali", "Malta", "MarshallIslands",
    "Martinique", "Mauritania", "Mauritius", "Mayotte", "Mexico", "Micronesia", "Moldova", "Monaco",
    "Mongolia", "Montserrat", "Morocco", "Mozambique", "Myanmar", "Namibia", "Nauru", "Nepal", "Netherlands",
    "NetherlandsAntilles", "NewCaledonia", "NewZealand", "Nicaragua", "Niger", "Nigeria", "Niue",
    "NorfolkIsland", "NorthernMarianaIslands", "Norway", "Oman", "Pakistan", "Palau", "PalestinianTerritory",
    "Panama", "PapuaNewGuinea", "Paraguay", "Peru", "Philippines", "Pitcairn", "Poland", "Portugal",
    "PuertoRico", "Qatar", "Reunion", "Romania", "RussianFederation", "Rwanda", "SaintKittsAndNevis",
    "StLucia", "StVincentAndTheGrenadines", "Samoa", "SanMarino", "SaoTomeAndPrincipe", "SaudiArabia",
    "Senegal", "Seychelles", "SierraLeone", "Singapore", "Slovakia", "Slovenia", "SolomonIslands", "Somalia",
    "SouthAfrica", "SouthGeorgiaAndTheSouthSandwichIslands", "Spain", "SriLanka", "StHelena",
    "StPierreAndMiquelon", "Sudan", "Suriname", "SvalbardAndJanMayenIslands", "Swaziland", "Sweden",
    "Switzerland", "SyrianArabRepublic", "Taiwan", "Tajikistan", "Tanzania", "Thailand", "Togo", "Tokelau",
    "Tonga", "TrinidadAndTobago", "Tunisia", "Turkey", "Turkmenistan", "TurksAndCaicosIslands", "Tuvalu",
    "Uganda", "Ukraine", "UnitedArabEmirates", "UnitedKingdom", "UnitedStates",
    "UnitedStatesMinorOutlyingIslands", "Uruguay", "Uzbekistan", "Vanuatu", "VaticanCityState", "Venezuela",
    "VietNam", "BritishVirginIslands", "USVirginIslands", "WallisAndFutunaIslands", "WesternSahara", "Yemen",
    "Yugoslavia", "Zambia", "Zimbabwe",
};
constinit const ZuIdentifierTable<241> CountryTable(CountryNames);

const char* const BitmapFillNames[] = {
    "Stretch", "HPattern", "VPattern", "Pattern",
};
constinit const ZuIdentifierTable<4> BitmapFillTable(BitmapFillNames);

const char* const ColorOpNames[] = {
    "None", "Alphablend", "Modulate", "Copy", "Overlay", "Color", "Invert", "Add", "Subtract", "Lighten",
    "Darken", "Difference", "IncContrast", "DecContrast", "LightenByContrast", "DarkenByContrast",
    "AddAndOverflow",
};
constinit const ZuIdentifierTable<17> ColorOpTable(ColorOpNames);

// The comma belongs to the name and doesn't separate two entries. Positions follow column + 4 *
// row, with center, left, right as columns 0 to 2 and center, top, bottom as rows 0 to 2:
// "right,top" is 2 + 4 * 1 = 6 and "left,bottom" is 1 + 4 * 2 = 9. Column 3 has no alignment, so
// "yyy" and "xxx" fill positions 3 and 7; without them the top and bottom rows would slide down
// and the formula would break.
const char* const AlignmentNames[] = {
    "center,center", "left,center", "right,center", "yyy", "center,top", "left,top", "right,top", "xxx",
    "center,bottom", "left,bottom", "right,bottom",
};
constinit const ZuIdentifierTable<11> AlignmentTable(AlignmentNames);

// Not every entry is a length: "alphaenabled" and "alphadisabled" stand at 10 and 11 among the
// sizes and count as positions like the rest.
const char* const StdSizeNames[] = {
    "deflayoutspace", "scrollerlayoutspace", "xspaceinzucontent", "yspaceinzucontent", "xborderinzucontent",
    "yborderinzucontent", "defaultlistboxitemheight", "listboxitemcheckboxsize", "defaulttreeitemheight",
    "treeitemcheckboxsize", "alphaenabled", "alphadisabled", "tabsetleftsize", "tabsetrightsize",
    "tabsetoverlapsize", "menubarleftsize", "menubarrightsize", "menubaroverlapsize", "checkboxiconsize",
    "maxstdiconsizex", "maxstdiconsizey", "maxstdbitmapsizex", "maxstdbitmapsizey", "hsplittersize",
    "vsplittersize", "windowbordersizex", "windowbordersizey",
};
constinit const ZuIdentifierTable<27> StdSizeTable(StdSizeNames);

// Some names begin others: "LowPass" (3) and "LowPass6" (5), "HighPass" (4) and "HighPass6" (6).
// Only a comparison of the whole name tells them apart.
const char* const EqualizerBandTypeNames[] = {
    "Peak", "LowShelf", "HighShelf", "LowPass", "HighPass", "LowPass6", "HighPass6", "BandPass", "Notch",
};
constinit const ZuIdentifierTable<9> EqualizerBandTypeTable(EqualizerBandTypeNames);

// The number in the name isn't the value. "LP 6" is position 0, and from position 1 on the number
// is 12 times the position: "LP 24" is 2 and "LP 120" is 10. The space is part of the name.
const char* const LowPassSlopeNames[] = {
    "LP 6", "LP 12", "LP 24", "LP 36", "LP 48", "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120",
};
constinit const ZuIdentifierTable<11> LowPassSlopeTable(LowPassSlopeNames);

// Runs in step with the low-pass list, so equal numbers share a position: "HP 48" and "LP 48" are
// both 4. A slope added to one list alone would end that.
const char* const HighPassSlopeNames[] = {
    "HP 6", "HP 12", "HP 24", "HP 36", "HP 48", "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120",
};
constinit const ZuIdentifierTable<11> HighPassSlopeTable(HighPassSlopeNames);

const char* const EditorModeNames[] = {
    "Sliders", "Knobs",
};
constinit const ZuIdentifierTable<2> EditorModeTable(EditorModeNames);

// "Mode 1" and "Mode 2" appear here and in the smoothing list, at 0 and 1 in both, so the text
// alone doesn't say which enumeration is meant.
const char* const PointListTypeNames[] = {
    "Mode 1", "Mode 2", "Mode 3", "Free 1", "Double 1", "Smooth 1", "Smooth 2", "Stairs", "Pulses",
};
constinit const ZuIdentifierTable<9> PointListTypeTable(PointListTypeNames);

const char* const SmoothingTypeNames[] = {
    "Mode 1", "Mode 2",
};
constinit const ZuIdentifierTable<2> SmoothingTypeTable(SmoothingTypeNames);

const char* const SignalGeneratorModeNames[] = {
    "Normal", "Harmonics",
};
constinit const ZuIdentifierTable<2> SignalGeneratorModeTable(SignalGeneratorModeNames);

// Spaces, plus signs and brackets are part of the names. "Left" (1) also begins "Left + Right" (0)
// and "Left + Right (neg)" (6), and "Mono" (3) begins "Mono + Stereo" (5), so a shortened text
// would name a different mode.
const char* const ChannelModeNames[] = {
    "Left + Right", "Left", "Right", "Mono", "Stereo", "Mono + Stereo", "Left + Right (neg)", "Surround",
};
constinit const ZuIdentifierTable<8> ChannelModeTable(ChannelModeNames);

const char* const RangeModeNames[] = {
    "Up and down", "Full range", "Up only", "Down only", "Interval",
};
constinit const ZuIdentifierTable<5> RangeModeTable(RangeModeNames);

// The all-octaves variant directly follows its plain form: "On/Off" is 2 and 3, "Switch" 4 and 5.
const char* const NoteControllerModeNames[] = {
    "Linear", "Logarithmic", "On/Off", "On/Off (all octaves)", "Switch", "Switch (all octaves)",
};
constinit const ZuIdentifierTable<6> NoteControllerModeTable(NoteControllerModeNames);

} // namespace

// The parsers stand outside the unnamed namespace, but a const object at namespace scope still has
// internal linkage unless an earlier declaration says extern; other source files can link to them
// only through such a declaration. The tables must come first in the file because the parsers name
// them.
constinit const ZuEnumParser ZuEnumControlType(ControlTypeTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumCaptionType(CaptionTypeTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumModalValue(ModalValueTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumCheckBoxState(CheckBoxStateTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumStdCursor(StdCursorTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumStdFont(StdFontTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumStdColor(StdColorTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumStdBitmap(StdBitmapTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumStdIcon(StdIconTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumHorizontalObjectLayout(HorizontalObjectLayoutTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumVerticalObjectLayout(VerticalObjectLayoutTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumThreadPriority(ThreadPriorityTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumLanguage(LanguageTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumCountry(CountryTable, 0, nullptr);
// This parser and the next two bring a message of their own, with {0} as its placeholder; the
// other parsers pass nullptr.
constinit const ZuEnumParser ZuEnumBitmapFill(BitmapFillTable, 0, "Invalid ZuBitmapFill identifier to parse ({0}).");
// The second argument is 1, where every other parser here passes 0, so this line can't be rebuilt
// by copying a neighbour and swapping the names.
constinit const ZuEnumParser ZuEnumColorOp(ColorOpTable, 1, "Invalid ZuColorOp identifier to parse ({0}).");
constinit const ZuEnumParser ZuEnumAlignment(AlignmentTable, 0, "Invalid ZuAlignment identifier to parse ({0}).");
constinit const ZuEnumParser ZuEnumStdSize(StdSizeTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumEqualizerBandType(EqualizerBandTypeTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumLowPassSlope(LowPassSlopeTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumHighPassSlope(HighPassSlopeTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumEditorMode(EditorModeTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumPointListType(PointListTypeTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumSmoothingType(SmoothingTypeTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumSignalGeneratorMode(SignalGeneratorModeTable, 0, nullptr);
constinit const ZuEnumParser ZuEnumChannelMode(ChannelModeTable, 0, nullptr);
// This parser and the next pass true as a fourth argument, which the ones above leave out.
constinit const ZuEnumParser ZuEnumRangeMode(RangeModeTable, 0, nullptr, true);
constinit const ZuEnumParser ZuEnumNoteControllerMode(NoteControllerModeTable, 0, nullptr, true);

// This function and those below hand the text to the matching parser and return its result
// unchanged as a plain int32_t. They add no range check, default or catch, so whatever the parser
// does with an unknown name reaches the caller directly. Being untyped, results of different
// functions can be mixed up without a compiler error.
int32_t ParseStdSize(const ZuString& text) { return ZuEnumStdSize.Parse(text); }
int32_t ParseEqualizerBandType(const ZuString& text) { return ZuEnumEqualizerBandType.Parse(text); }
int32_t ParseLowPassSlope(const ZuString& text) { return ZuEnumLowPassSlope.Parse(text); }
int32_t ParseHighPassSlope(const ZuString& text) { return ZuEnumHighPassSlope.Parse(text); }
int32_t ParseEditorMode(const ZuString& text) { return ZuEnumEditorMode.Parse(text); }
int32_t ParsePointListType(const ZuString& text) { return ZuEnumPointListType.Parse(text); }
int32_t ParseSmoothingType(const ZuString& text) { return ZuEnumSmoothingType.Parse(text); }
int32_t ParseSignalGeneratorMode(const ZuString& text) { return ZuEnumSignalGeneratorMode.Parse(text); }
// The last of the enumerations with a function here; the range and note controller modes, for
// example, are parsed through their parser objects.
int32_t ParseChannelMode(const ZuString& text) { return ZuEnumChannelMode.Parse(text); }
