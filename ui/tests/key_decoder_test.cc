#include "ui/key_decoder.h"
#include "ui/key_reporting.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace tav::ui {
namespace {

// Feeds bytes as one burst, then lets enough time pass for any pending Esc to settle.
std::vector<int> decode(std::string_view bytes, bool settle = true) {
  KeyDecoder d;
  d.feed(bytes);
  if (settle) d.elapse(KeyDecoder::kSequenceTimeoutMs);
  std::vector<int> keys;
  while (auto e = d.next()) keys.push_back(e->key);
  return keys;
}

struct Case {
  const char* bytes;
  std::vector<int> keys;
};

TEST(KeyDecoder, SequenceTable) {
  const int F1 = function_key(1);
  const std::vector<Case> cases = {
      // Plain bytes.
      {"\r", {kEnter}},
      {"\n", {kCtrlEnter}},
      {"\t", {kTab}},
      {"\x7f", {kBackspace}},
      {"\x08", {kBackspace}},
      {"aZ ~", {'a', 'Z', ' ', '~'}},
      {"\x03", {kNoKey}},
      // Cursor keys, normal and application mode.
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", {kHome, kEnd, kHome, kEnd}},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {kHome, kEnd, kHome, kEnd}},
      {"\x1b[1;5H\x1b[1;5F", {kCtrlHome, kCtrlEnd}},
      {"\x1b[1;5C\x1b[1;5D", {kCtrlRight, kCtrlLeft}},
      {"\x1bOc\x1bOd\x1b[7^\x1b[8^", {kCtrlRight, kCtrlLeft, kCtrlHome, kCtrlEnd}},  // rxvt
      {"\x1b[1;2A\x1b[a", {kUp, kUp}},  // shift changes nothing
      {"\x1b[1;5A", {kNoKey}},           // Ctrl+Up is no key of ours
      // Editing and paging keys.
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {kIns, kDel, kPgUp, kPgDn}},
      {"\x1b[5;5~\x1b[6;5~", {kCtrlPgUp, kCtrlPgDn}},
      {"\x1b[5^\x1b[6^", {kCtrlPgUp, kCtrlPgDn}},
      {"\x1b[Z", {kShiftTab}},
      // Function keys in every common form.
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {F1, F1 + 1, F1 + 2, F1 + 3}},
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {F1, F1 + 1, F1 + 2, F1 + 3}},
      {"\x1b[1;2P\x1b[P\x1bO2Q", {F1, F1, F1 + 1}},
      {"\x1b[[A\x1b[[E", {F1, F1 + 4}},  // Linux console
      {"\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~", {F1 + 4, F1 + 5, F1 + 9, F1 + 10, F1 + 11}},
      // kitty CSI u and xterm modifyOtherKeys.
      {"\x1b[13;5u\x1b[27;5u\x1b[27u\x1b[13u", {kCtrlEnter, kCtrlEsc, kEsc, kEnter}},
      {"\x1b[27;5;13~\x1b[27;5;27~\x1b[27;2;13~", {kCtrlEnter, kCtrlEsc, kEnter}},
      {"\x1b[13;69u\x1b[9;2u\x1b[112;3u", {kCtrlEnter, kShiftTab, alt_key('P')}},  // Num Lock on
      {"\x1b[97u\x1b[97;2u\x1b[99;5u", {'a', 'A', kNoKey}},
      {"\x1b[57414u\x1b[57399u\x1b[57421;5u", {kEnter, '0', kCtrlPgUp}},
      {"\x1b[13:3;5u", {kCtrlEnter}},  // sub-parameters are ignored
      // kitty: Ctrl with a character is the control byte it stands for.
      {"\x1b[106;5u\x1b[74;6u\x1b[109;5u\x1b[105;5u\x1b[104;5u\x1b[91;5u",
       {kCtrlEnter, kCtrlEnter, kEnter, kTab, kBackspace, kEsc}},
      {"\x1b[106;69u\x1b[106;133u\x1b[106:74;5u\x1b[106;5;106u", {kCtrlEnter, kCtrlEnter, kCtrlEnter, kCtrlEnter}},
      {"\x1b[99;5u\x1b[49;5u\x1b[32;5u\x1b[233;5u", {kNoKey, kNoKey, kNoKey, kNoKey}},
      {"\x1b[106;7u\x1b[106;9u\x1b[106;17u", {kNoKey, kNoKey, kNoKey}},  // with Alt, Super, Hyper
      // kitty: Alt, Meta (as Alt) and Shift with characters; alternate keys and text ignored.
      {"\x1b[113;3u\x1b[113;4u\x1b[49;3u\x1b[48;3u\x1b[113;33u", {kCtrlEsc, kCtrlEsc, F1, function_key(10), kCtrlEsc}},
      {"\x1b[120;3u\x1b[97:65;2u\x1b[97;1;97u\x1b[233u", {alt_key('X'), 'A', 'a', 0x82}},
      // kitty: press, repeat and release; the release is no second key.
      {"\x1b[13;5:1u\x1b[13;5:2u\x1b[13;5:3u\x1b[97;1:3u\x1b[1;1:3A", {kCtrlEnter, kCtrlEnter, kNoKey, kNoKey, kNoKey}},
      // kitty's private keys: Caps Lock, F13, Shift alone, media Play.
      {"\x1b[57358u\x1b[57376u\x1b[57441;2u\x1b[57428u", {kNoKey, kNoKey, kNoKey, kNoKey}},
      {"\x1b[27;3u\x1b[13;3u\x1b[9;5u\x1b[127;5u", {kNoKey, kNoKey, kNoKey, kNoKey}},
      // Alt with a letter, and the alternatives.
      {"\x1bp\x1bP\x1bx", {alt_key('P'), alt_key('P'), alt_key('X')}},
      {"\x1bq\x1bQ", {kCtrlEsc, kCtrlEsc}},
      {"\x1b\x31\x1b\x30", {F1, function_key(10)}},
      {"\x1b[1;3A\x1b[1;3B\x1b[5;3~\x1b[6;3~", {kCtrlPgUp, kCtrlPgDn, kCtrlPgUp, kCtrlPgDn}},
      {"\x1b\x1b[A\x1b\x1b[6~", {kCtrlPgUp, kCtrlPgDn}},  // Alt as an extra Esc (rxvt)
      {"\x1b[1;3H\x1b[1;3F\x1b[1;33H", {kCtrlHome, kCtrlEnd, kCtrlHome}},
      // UTF-8 text becomes code page 437.
      {"\xc3\xa9\xc3\x87\xe2\x95\x94", {0x82, 0x80, 0xC9}},
      {"\xe2\x82\xac", {kNoKey}},           // € has no code page 437 byte
      {"\xe2\x96\xba", {kNoKey}},           // ► is a picture, not a printable key
      {"\xc3x", {kNoKey, 'x'}},             // cut short by a plain byte
      {"\xe0\x80\xaf\x80", {kNoKey, kNoKey}},  // overlong form, stray continuation byte
      // Unknown sequences vanish whole.
      {"\x1b[200~\x1b[?1;2c\x1b[>0;1;0c\x1b[I\x1b[99X", {kNoKey, kNoKey, kNoKey, kNoKey, kNoKey}},
      {"\x1b[1;5\r", {kNoKey, kEnter}},  // a control byte breaks a sequence off
      {"\x1b[1;5\x1b[A", {kNoKey, kUp}},
      {"\x1b\r", {kNoKey}},
      {"\x1b\xc3\xa9x", {kNoKey, 'x'}},  // Alt with a non-ASCII letter is no key of ours
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.keys) << "bytes: " << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoder, OverlongSequenceIsSwallowedToItsEnd) {
  std::string s = "\x1b[" + std::string(100, '1') + "~x";
  EXPECT_EQ(decode(s), (std::vector<int>{kNoKey, 'x'}));
}

TEST(KeyDecoder, EventsCarryTheBytesTheyCameFrom) {
  KeyDecoder d;
  d.feed("\x1b[1;5Hq\x1b[9999~");
  EXPECT_EQ(d.next(), (KeyEvent{kCtrlHome, "\x1b[1;5H"}));
  EXPECT_EQ(d.next(), (KeyEvent{'q', "q"}));
  EXPECT_EQ(d.next(), (KeyEvent{kNoKey, "\x1b[9999~"}));
  EXPECT_FALSE(d.next().has_value());
}

TEST(KeyDecoder, LoneEscWaitsForItsTimeout) {
  KeyDecoder d;
  EXPECT_EQ(d.ms_until_timeout(), -1);
  d.feed(0x1B);
  EXPECT_EQ(d.ms_until_timeout(), KeyDecoder::kEscTimeoutMs);
  d.elapse(KeyDecoder::kEscTimeoutMs - 1);
  EXPECT_FALSE(d.next().has_value());
  EXPECT_EQ(d.ms_until_timeout(), 1);
  d.elapse(1);
  EXPECT_EQ(d.next(), (KeyEvent{kEsc, "\x1b"}));
  EXPECT_EQ(d.ms_until_timeout(), -1);
}

TEST(KeyDecoder, EscFollowedInTimeIsAlt) {
  KeyDecoder d;
  d.feed(0x1B);
  d.elapse(KeyDecoder::kEscTimeoutMs - 5);
  d.feed('x');
  EXPECT_EQ(d.next()->key, alt_key('X'));
  EXPECT_FALSE(d.next().has_value());
}

TEST(KeyDecoder, EscThenLateLetterIsEscAndTheLetter) {
  KeyDecoder d;
  d.feed(0x1B);
  d.elapse(KeyDecoder::kEscTimeoutMs);
  d.feed('x');
  EXPECT_EQ(d.next()->key, kEsc);
  EXPECT_EQ(d.next()->key, 'x');
}

TEST(KeyDecoder, EscOAloneIsAltO) {
  EXPECT_EQ(decode("\x1bO"), std::vector<int>{alt_key('O')});
  EXPECT_EQ(decode("\x1bO", false), std::vector<int>{});
}

TEST(KeyDecoder, TwoEscsAreTwoEscKeys) {
  EXPECT_EQ(decode("\x1b\x1b"), (std::vector<int>{kEsc, kEsc}));
  EXPECT_EQ(decode("\x1b\x1bx"), (std::vector<int>{kEsc, alt_key('X')}));
}

TEST(KeyDecoder, StartedSequenceWaitsLongerThanALoneEsc) {
  // Over a slow link the rest of a sequence may come later than an Alt key's second byte.
  KeyDecoder d;
  d.feed("\x1b[1;5");
  EXPECT_EQ(d.ms_until_timeout(), KeyDecoder::kSequenceTimeoutMs);
  d.elapse(KeyDecoder::kEscTimeoutMs * 2);
  EXPECT_FALSE(d.next().has_value());
  d.feed('C');
  EXPECT_EQ(d.next()->key, kCtrlRight);
}

TEST(KeyDecoder, TimedOutSequenceIsDroppedNotTyped) {
  KeyDecoder d;
  d.feed("\x1b[1;");
  d.elapse(KeyDecoder::kSequenceTimeoutMs);
  EXPECT_EQ(d.next(), (KeyEvent{kNoKey, "\x1b[1;"}));
  d.feed("\xe2\x95");
  d.elapse(KeyDecoder::kSequenceTimeoutMs);
  EXPECT_EQ(d.next()->key, kNoKey);
  EXPECT_FALSE(d.next().has_value());
}

TEST(KeyDecoder, ByteAtATimeMatchesBurst) {
  const std::string all = "\x1b[13;5u\xc3\xa9\x1b[1;5H\x1bOP\n\x1bp";
  KeyDecoder d;
  for (char c : all) {
    d.feed(static_cast<uint8_t>(c));
    d.elapse(KeyDecoder::kEscTimeoutMs - 1);
  }
  std::vector<int> keys;
  while (auto e = d.next()) keys.push_back(e->key);
  EXPECT_EQ(keys, (std::vector<int>{kCtrlEnter, 0x82, kCtrlHome, function_key(1), kCtrlEnter,
                                    alt_key('P')}));
}

// What the board sends to the terminal at start and at exit: each change undone by putting back
// what the user had, never by switching the feature off.
TEST(KeyReporting, EachChangeIsUndoneByRestoringThePreviousState) {
  struct Case {
    std::string_view what, set, restore;
  };
  const Case cases[] = {
      {"modifyOtherKeys", "\x1b[>4;1m", "\x1b[>4m"},            // no value: the configured level
      {"kitty keyboard protocol", "\x1b[>1u", "\x1b[<u"},        // push, pop
      {"metaSendsEscape", "\x1b[?1036s\x1b[?1036h", "\x1b[?1036r"},  // XTSAVE, set, XTRESTORE
  };
  ASSERT_EQ(std::size(kKeyModes), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(kKeyModes[i].what, cases[i].what);
    EXPECT_EQ(kKeyModes[i].set, cases[i].set) << cases[i].what;
    EXPECT_EQ(kKeyModes[i].restore, cases[i].restore) << cases[i].what;
  }
  EXPECT_EQ(key_reporting_on(), "\x1b[>4;1m\x1b[>1u\x1b[?1036s\x1b[?1036h");
  EXPECT_EQ(key_reporting_restore(), "\x1b[?1036r\x1b[<u\x1b[>4m");  // the reverse order
  for (std::string_view off : {"\x1b[>4;0m", "\x1b[?1036l"}) {
    EXPECT_EQ(key_reporting_restore().find(off), std::string::npos) << "switched off instead of restored";
  }
}

}  // namespace
}  // namespace tav::ui
