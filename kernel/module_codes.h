// The numbers the modules share through the hand-over block: the function codes (what a module
// asks the next one to do, and what the main menu's keys run), the indexes of the prepared lines
// in message_lines that the modules draw, and the codes of the modules' own consistency checks
// (the engine's are in engine/engine_errors.h).
#pragma once

namespace zarn {

// function_code. The main menu sets it to the key's scan code - 58: F1-F10 give 1-10 and Alt with
// F1-F10 give 46-55. ZARNO serves 8, 9, 51, 53 and 54.
namespace fn {
inline constexpr int kScanOffset = 58;    // function_code = scan code - kScanOffset
inline constexpr int kShowArea = -1;      // a thought shown: its categorization area only
inline constexpr int kNone = 0;           // a thought shown: nothing drawn
inline constexpr int kNewThought = 1;     // F1
inline constexpr int kStateOfMind = 2;    // F2
inline constexpr int kUpdateThought = 3;  // F3
inline constexpr int kSelection = 4;      // F4: the thoughts the state of mind selects
inline constexpr int kCollect = 5;        // F5
inline constexpr int kCollection = 6;     // F6: the collected thoughts
inline constexpr int kCategorize = 7;     // F7
inline constexpr int kPrinting = 8;       // F8
inline constexpr int kApplicationSelection =
    9;                            // F9; also the launcher's when no application is current
inline constexpr int kHelp = 10;  // F10
inline constexpr int kLastFunctionKey = 10;
inline constexpr int kAltKeyBase = 45;          // Alt with Fn gives kAltKeyBase + n
inline constexpr int kDeleteThought = 48;       // Alt-F3
inline constexpr int kImportExport = 51;        // Alt-F6
inline constexpr int kZarng = 52;               // Alt-F7
inline constexpr int kPrinterEnvironment = 53;  // Alt-F8
inline constexpr int kClose = 54;               // Alt-F9: close the application and end the run
inline constexpr int kAltHelp = 55;             // Alt-F10
}  // namespace fn

// Indexes into message_lines (texts of the launcher). A group names its first line.
namespace line {
inline constexpr int kOperatorPrompt = 1;   // state of mind: the operator field
inline constexpr int kEntryPrompt = 2;      // categorizing and the state of mind's values
inline constexpr int kAltKeyDefaults = 3;   // the editor's default alternate keys, from character 4
inline constexpr int kConversing = 4;       // the main menu's conversing line (row 23)
inline constexpr int kSelectionPrompt = 5;  // the thought list of a selection
inline constexpr int kCollectionPrompt = 6;  // the thought list of the collection
inline constexpr int kRemovalPrompt = 7;     // removing a thought from the collection
inline constexpr int kFirstPromptPair = 10;  // the main menu's prompt pairs: 10, 13, 16, 19
inline constexpr int kLastPromptPair = 19;
inline constexpr int kPromptPairStep = 3;
inline constexpr int kCategorizationFrame = 31;  // 31-40: rows 13-22
inline constexpr int kCategorizationFrameLast = 40;
inline constexpr int kStateOfMindForm = 41;  // 41-60: rows 3-22
inline constexpr int kStateOfMindFormLast = 60;
inline constexpr int kCategoryListHeading = 61;  // the list box of categories
inline constexpr int kListBoxFrame = 62;         // 62-64
inline constexpr int kListBoxFrameLast = 64;
inline constexpr int kListBoxSeparator = 65;  // below the last item
inline constexpr int kListBoxBottom = 66;
inline constexpr int kValueListHeading = 67;   // the list box of values
inline constexpr int kAltHelp = 76;            // the editor's Alt-key help: 76 and 77
inline constexpr int kCtrlHelp = 79;           // the editor's Ctrl-key help: 79 and 80
inline constexpr int kSelectionHeading = 81;   // 81-84: the thought list of a selection
inline constexpr int kCollectionHeading = 86;  // 86-89: the thought list of the collection
inline constexpr int kListColumns = 91;        // 91-94: the thought list's column heads
inline constexpr int kHeadingLines = 4;        // lines in each of the three groups above
}  // namespace line

// Codes of the modules' consistency checks, shown by the system-error report.
namespace module_err {
inline constexpr int kImportNotFiled = 602;  // importing: a key of the imported thought not filed
inline constexpr int kRebuiltCategoryNotFiled = 1022;  // rebuilding: a category entry refused
inline constexpr int kRebuiltDateKeyNotFiled = 1050;   // rebuilding: a date key refused
inline constexpr int kNoAppState = 2185;               // the application-state records are missing
inline constexpr int kCategoryUseNotFiled = 3035;      // categorizing: a new use not filed
inline constexpr int kCategoryNotReplaced = 4965;      // categorizing: the category entry missing
inline constexpr int kValueKeyNotRemoved = 5015;       // categorizing: a dropped value key missing
inline constexpr int kCategoryUseNotGivenUp = 5035;    // categorizing: the category entry refused
inline constexpr int kNewDateKeyNotFiled = 11140;      // a new thought's date key already present
inline constexpr int kValueKeyNotDeleted = 16045;      // erasing: a value key missing
inline constexpr int kCategoryNotDeleted = 16065;      // erasing: the category entry refused
inline constexpr int kDateKeyNotDeleted = 16200;       // erasing: the date key missing
}  // namespace module_err

}  // namespace zarn
