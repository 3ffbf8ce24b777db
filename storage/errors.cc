/*
 * Holds the message table for codes 0 to 72 and two mappings from errno. One maps errno to the DOS
 * error number a failure reports; the other gives a plainer name for failures a disk or network
 * raises. os_failure_text joins the two, preferring the name and falling back to the table text of
 * the mapped number.
 */
#include "storage/errors.h"

#include <cerrno>

namespace tav::storage {

namespace {
// Indexed directly by code, so entry n is the text of code n: index 2 is "FILE NOT FOUND" and 71
// is "CRITICAL ERROR ABORT". The 73 entries cover 0..72, the range error_text checks.
constexpr const char* kTexts[73] = {
    "",
    "INVALID FUNCTION NUMBER",
    "FILE NOT FOUND",
    "PATH NOT FOUND",
    "TOO MANY OPEN FILES",
    "ACCESS DENIED",
    "INVALID HANDLE",
    "MEMORY CORRUPTED",
    "INSUFFICIENT MEMORY",
    "INVALID MEMORY BLOCK ADDRESS",
    "INVALID ENVIRONMENT",
    "INVALID FORMAT",
    "INVALID ACCESS CODE",
    "INVALID DATA",
    "UNKNOWN DOS ERROR",
    "INVALID DRIVE",
    "CAN'T DELETE CURRENT DIRECTORY",
    "NOT SAME DEVICE",
    "NO MORE FILES",
    "MODULE NOT FOUND",
    "PROCEDURE OR FUNCTION NOT FOUND",
    "SUBSCRIPT OUT OF RANGE",
    "INCORRECT NUMBER OF PARAMETERS",
    "DEFINED AS FUNCTION IN BINARY MODULE",
    "DEFINED AS PROCEDURE IN BINARY MODULE",
    "EXTERNAL PARAMETER NOT PASSED",
    "FLOATING POINT EXCEPTION ERROR",
    "DATA FILE DOES NOT MATCH PROGRAM",
    "",
    "RETURN LOCATION WOULD BE OVERLAID",
    "ENTRY NOT FOUND",
    "ENTRY NOT AVAILABLE",
    "FILE IS ALREADY LOCKED",
    "RECORD NOT AVAILABLE",
    "END OF FILE",
    "RECORD NOT FOUND",
    "INVALID DATA FILE",
    "FILE NOT OPEN",
    "INVALID KEY FILE",
    "TOO MANY KEYS",
    "CREATES DUPLICATE KEY",
    "MODULE NOT COMPILED WITH CURRENT GLOBAL DATA",
    "INVALID KEY DECLARATION",
    "RECORD IS ALREADY HELD",
    "INVALID KESTRA PROGRAM",
    "INVALID FILENAME",
    "KEY FILE MUST BE REBUILT",
    "INVALID RECORD DECLARATION",
    ".SYM FILE NOT FOUND",
    "UNABLE TO LOG TRANSACTION",
    "MISSING RETURN",
    "FILE ALREADY OPEN",
    " HAS COMPILE ERRORS",
    "INVALID KESTRA FILE",
    "NO CREATE ATTRIBUTE",
    "FILE MUST BE SHARED",
    "KEY AND FILE MISMATCH",
    "EXTERNAL PARAMETER TYPE MISMATCH",
    "NO OPEN SCREEN",
    "LOGOUT ALREADY ACTIVE",
    "INVALID MEMO FILE",
    "EXTERNAL PARAMETER EXPECTED",
    "ASK/ACCEPT IN IDLE PROCEDURE",
    "EXCLUSIVE ACCESS REQUIRED",
    "SHARING VIOLATION",
    "UNABLE TO ROLLBACK TRANSACTION",
    "INVALID FILE EXTENSION",
    "FILE OPENED READ-ONLY",
    "VIRTUAL MEMORY ERROR",
    "NORMAL END OF PROGRAM",
    "USER ABORTED BY CONTROL BREAK",
    "CRITICAL ERROR ABORT",
    "RUN TIME HALT",
};
}  // namespace

const char* error_text(int code) {
  // Negative codes and codes above 72, including 999, fall to "UNKNOWN ERROR"; Engine::error_text
  // gives 999 its own text before reaching here.
  if (code >= 0 && code <= 72) return kTexts[code];
  return "UNKNOWN ERROR";
}

const char* os_error_name(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT: return "Disk full";
    case EIO: return "I/O error";
    case EROFS: return "Write-protected disk";
    case EFBIG: return "File too large";
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return "Device not ready";
    case ESTALE: return "Stale network file handle";
    case ETIMEDOUT: return "Network timed out";
    // Refused at open: the office directory is writable by all, so these may be planted.
    case ELOOP: return "Symbolic link refused";
    case EMEDIUMTYPE: return "Not a regular file";
    // nullptr marks an errno with no name of its own; os_failure_text then uses the DOS error's
    // text instead.
    default: return nullptr;
  }
}

const char* os_failure_text(int err) {
  const char* name = os_error_name(err);
  // EIO gives "I/O error", while ENOENT has no name, maps to 2 and gives "FILE NOT FOUND".
  return name != nullptr ? name : error_text(dos_error_from_errno(err));
}

int dos_error_from_errno(int err) {
  switch (err) {
    // errno 0 maps to 0, so a call that did not fail leaves the register clear.
    case 0: return 0;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:            // a symbolic link where an engine file belongs
    case EMEDIUMTYPE:      // a FIFO, device or directory there (storage::kNotRegularFile)
      return kAccessDenied;
    case EBADF: return kInvalidHandle;
    case ENOMEM: return kInsufficientMemory;
    // A lock held by another station surfaces as EAGAIN or EDEADLK and reports 64, SHARING
    // VIOLATION.
    case EAGAIN:
    case EDEADLK: return kSharingViolation;
    case ENAMETOOLONG:
    case EINVAL: return kInvalidFilename;
    // These disk failures report 14, the same as any unlisted errno; their distinct wording comes
    // from os_error_name.
    case EIO:
    case ENOSPC:
    case EFBIG: return kUnknownDosError;
    default: return kUnknownDosError;
  }
}

}  // namespace tav::storage
