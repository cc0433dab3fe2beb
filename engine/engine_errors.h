// Codes of the engine's internal consistency checks, shown by the system-error report with the
// current object. The first group names the checks of the record manager and the indexes; the
// second the guards against damaged files and misuse that keep the engine from crashing, looping
// or reading outside a record.
#pragma once

namespace zarn::engine::err {

inline constexpr int kTextPosition = 5805;  // write-text-lines: text position not 0 or link + 2
inline constexpr int kWrongObject = 6050;   // a record read does not carry its object's number
inline constexpr int kTransfer = 6290;      // a record transfer neither read nor write
inline constexpr int kNoFileNumber = 6640;  // no file number 2-4 free for a data file
inline constexpr int kCloseNumber = 6710;   // release with a file number above 4
inline constexpr int kHeaderFull = 6810;    // no entry for the object and no room for one
inline constexpr int kNotFree = 6880;       // the free-list head is not a free record
inline constexpr int kHeaderId = 6920;      // the file header does not carry the file id
inline constexpr int kEncodeType = 7625;    // encode-value: unknown content type letter
inline constexpr int kDecodeType = 7725;    // decode-value: unknown content type letter
inline constexpr int kCacheFull = 7810;     // the node-cache zone of the pool is exhausted
inline constexpr int kLevelLimit = 9280;    // a split would exceed the greatest number of levels
inline constexpr int kRootMismatch = 9290;  // a root split whose left part is not the root
inline constexpr int kNoDelete = 9400;      // delete-key in ZARNO

inline constexpr int kTextLoop = 5820;         // a text chain comes back to one of its records
inline constexpr int kNotContinuation = 5830;  // a text link names a record that is no continuation
inline constexpr int kLinePastRecord = 5840;  // a packed line runs past its record or lacks its end
inline constexpr int kLineTooLong = 5850;     // a line of 249 or more characters cannot be stored
inline constexpr int kRecordRange = 6060;  // a record number below 1 (2 for writes) or past the end
inline constexpr int kNoFileOpen = 6650;   // a record transfer with no file open on the number
inline constexpr int kForeignFile = 6660;  // a write to a file that is not the data file of the
                                           // object written (another file, or one named before)
inline constexpr int kFileFull = 6830;     // the data file has used every record number
inline constexpr int kFreeList = 6890;     // the free list or high-water mark is inconsistent
inline constexpr int kDescriptionLocked = 7050;  // ZARNR: a description load after preloading
inline constexpr int kBadDescription = 7830;     // a description the engine cannot work with
inline constexpr int kLeafLoop = 9310;           // the leaf chain loops or leaves key order
inline constexpr int kNodeEnd = 9320;            // a node's end or saved position is out of range
inline constexpr int kNodeLevel = 9330;  // a node's level does not fit its place in the tree
inline constexpr int kNodeOrder = 9340;  // a node holds a key below the one before it

}  // namespace zarn::engine::err
