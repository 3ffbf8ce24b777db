// NOTE_PAD.DAT (prefix NTE) with its memo file NOTE_PAD.MEM: the telephone messages, numbered
// from 1 within each person, each with ten memo lines of text.
#pragma once

#include "data/group.h"
#include "storage/data_file.h"
#include "storage/definition.h"
#include "storage/field_types.h"

namespace tav::data {

using storage::Long;
using storage::Str;

constexpr int kNoteLines = 10;

#pragma pack(push, 1)
struct NoteTelephone : Group<NoteTelephone> {
  Long AREA_CODE;     // 0 = none
  Long PHONE_NUMBER;  // 0 = none
};
struct NoteRecord {
  Str<10> PERSON;     // whom the message is for
  Long NUMBER;        // from 1 within the person
  Str<7> PRIORITY;    // "Routine" or "Urgent"
  Long DATE;          // when the call was taken
  Long TIME;
  NoteTelephone TELEPHONE;
  Str<15> ACTION;
  Str<2> AM_PM;       // "AM" or "PM"
  Str<23> CALLER;
  Str<10> TAKEN_BY;
};
// The memo "NOTE": ten lines of text.
struct NoteMemo {
  Str<30> NOTE_LINE[kNoteLines];
};
#pragma pack(pop)

TAV_CHECK_FIELD(NoteRecord, PERSON, 0, 10);
TAV_CHECK_FIELD(NoteRecord, NUMBER, 10, 4);
TAV_CHECK_FIELD(NoteRecord, PRIORITY, 14, 7);
TAV_CHECK_FIELD(NoteRecord, DATE, 21, 4);
TAV_CHECK_FIELD(NoteRecord, TIME, 25, 4);
TAV_CHECK_FIELD(NoteRecord, TELEPHONE, 29, 8);
TAV_CHECK_FIELD(NoteRecord, TELEPHONE.AREA_CODE, 29, 4);
TAV_CHECK_FIELD(NoteRecord, TELEPHONE.PHONE_NUMBER, 33, 4);
TAV_CHECK_FIELD(NoteRecord, ACTION, 37, 15);
TAV_CHECK_FIELD(NoteRecord, AM_PM, 52, 2);
TAV_CHECK_FIELD(NoteRecord, CALLER, 54, 23);
TAV_CHECK_FIELD(NoteRecord, TAKEN_BY, 77, 10);
static_assert(sizeof(NoteRecord) == 87);
TAV_CHECK_FIELD(NoteMemo, NOTE_LINE[0], 0, 30);
TAV_CHECK_FIELD(NoteMemo, NOTE_LINE[9], 270, 30);
static_assert(sizeof(NoteMemo) == 300);

const storage::FileDef& note_pad_def();

struct NotePadFile : storage::File<NoteRecord, NoteMemo> {
  explicit NotePadFile(storage::Engine& e) : File(e, note_pad_def()) {}
  // The group's members under their own names too.
  Long& AREA_CODE = TELEPHONE.AREA_CODE;
  Long& PHONE_NUMBER = TELEPHONE.PHONE_NUMBER;
  storage::Key PERSON_KEY{*this, 0};  // K01 (PERSON, NUMBER), unique
};

}  // namespace tav::data
