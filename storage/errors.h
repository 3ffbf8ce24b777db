// The engine's numbered errors: codes, their message texts, and errno mapped to the DOS error
// numbers that the messages have always used.
#pragma once

#include <string>

namespace tav::storage {

// Codes the engine itself reports (1..18 are DOS error numbers).
enum ErrorCode : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInsufficientMemory = 8,
  kInvalidData = 13,
  kUnknownDosError = 14,
  kDataFileMismatch = 27,
  kFileAlreadyLocked = 32,
  kRecordNotAvailable = 33,
  kEndOfFile = 34,
  kRecordNotFound = 35,
  kInvalidDataFile = 36,
  kFileNotOpen = 37,
  kInvalidKeyFile = 38,
  kDuplicateKey = 40,
  kInvalidKeyDeclaration = 42,
  kRecordAlreadyHeld = 43,
  kInvalidFilename = 45,
  kKeyFileMustBeRebuilt = 46,
  kInvalidRecordDeclaration = 47,
  kFileAlreadyOpen = 51,
  kNoCreateAttribute = 54,
  kInvalidMemoFile = 60,
  kExclusiveAccessRequired = 63,
  kSharingViolation = 64,
  kInvalidFileExtension = 66,
  kFileOpenedReadOnly = 67,
  kCriticalErrorAbort = 71,
  kProgramError = 999,
};

// The message text of a code: "" for 0, the table's text for 1..72, "UNKNOWN ERROR" otherwise.
// Code 999 carries the program's own text, which the error register keeps.
const char* error_text(int code);

// The real name of a failure the disk reported ("Disk full", "I/O error", ...), or null for an
// errno that the DOS error number already names well enough.
const char* os_error_name(int err);

// The text of a failure the system reported (errno `err`): its real name where it has one, else
// the text of the DOS error it maps to.
const char* os_failure_text(int err);

// Maps an errno value (positive) to the DOS error number the messages use; a sharing conflict
// (a lock held elsewhere) is 64.
int dos_error_from_errno(int err);

}  // namespace tav::storage
