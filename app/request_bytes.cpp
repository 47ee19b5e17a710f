// The requests and answers as the single-copy socket carries them, and the
// JSON texts --list, --upcoming and --recent print.
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "app/schedule_request.h"

namespace {

// A field goes out as its length in bytes, a colon and the bytes themselves, so it may hold
// colons, newlines or nothing: add is 3:add and an empty field is 0: alone.
void PutField(std::string& out, std::string_view field) {
  out += std::to_string(field.size());
  out += ':';
  out += field;
}

// The next field of bytes at *at; false when there is none whole.
bool TakeField(std::string_view bytes, size_t* at, std::string* field) {
  size_t colon = bytes.find(':', *at);
  if (colon == std::string_view::npos) return false;
  size_t size = 0;
  auto [end, ec] = std::from_chars(bytes.data() + *at, bytes.data() + colon, size);
  // The length must fill the whole room before the colon: no digits, a sign, other text or an
  // overflow fail. The bytes left are found by subtraction, so a huge length cannot wrap a sum. On
  // failure *at stays where it was.
  if (ec != std::errc() || end != bytes.data() + colon || size > bytes.size() - colon - 1)
    return false;
  field->assign(bytes.substr(colon + 1, size));
  *at = colon + 1 + size;
  return true;
}

}  // namespace

// The arguments carry no count, as the end of the bytes ends them: remove with the argument 3 is
// 6:remove1:01:3.
std::string EncodeRequest(const ScheduleRequest& r) {
  std::string out;
  PutField(out, r.verb);
  PutField(out, r.json ? "1" : "0");
  for (const std::string& arg : r.args) PutField(out, arg);
  return out;
}

bool DecodeRequest(std::string_view bytes, ScheduleRequest* r) {
  size_t at = 0;
  std::string json;
  if (!TakeField(bytes, &at, &r->verb) || !TakeField(bytes, &at, &json)) return false;
  r->json = json == "1";
  r->args.clear();
  std::string arg;
  while (at < bytes.size()) {
    if (!TakeField(bytes, &at, &arg)) return false;
    r->args.push_back(arg);
  }
  return true;
}

std::string EncodeAnswer(const RequestAnswer& a) {
  std::string out;
  PutField(out, std::to_string(a.status));
  PutField(out, a.out);
  PutField(out, a.err);
  return out;
}

bool DecodeAnswer(std::string_view bytes, RequestAnswer* a) {
  size_t at = 0;
  std::string status;
  // Exactly three fields with nothing behind them; on false *a may be partly filled.
  if (!TakeField(bytes, &at, &status) || !TakeField(bytes, &at, &a->out) ||
      !TakeField(bytes, &at, &a->err) || at != bytes.size())
    return false;
  auto [end, ec] = std::from_chars(status.data(), status.data() + status.size(), a->status);
  return ec == std::errc() && end == status.data() + status.size();
}

namespace {

// The length of the well-formed UTF-8 sequence at text[at], 0 when there is none.
size_t Utf8At(std::string_view text, size_t at) {
  auto c = static_cast<unsigned char>(text[at]);
  // The lead byte gives the length; c0 and c1 could only begin overlong forms, and f5 upwards
  // would pass U+10FFFF.
  size_t size = c < 0x80                ? 1
                : c >= 0xc2 && c < 0xe0 ? 2
                : c >= 0xe0 && c < 0xf0 ? 3
                : c >= 0xf0 && c < 0xf5 ? 4
                                        : 0;
  if (size == 0 || at + size > text.size()) return 0;
  for (size_t i = 1; i < size; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) return 0;
  auto c1 = static_cast<unsigned char>(size > 1 ? text[at + 1] : 0);
  // Overlong forms, surrogates and beyond U+10FFFF.
  if ((c == 0xe0 && c1 < 0xa0) || (c == 0xed && c1 >= 0xa0) || (c == 0xf0 && c1 < 0x90) ||
      (c == 0xf4 && c1 >= 0x90))
    return 0;
  return size;
}

}  // namespace

std::string JsonString(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t at = 0; at < text.size(); ++at) {
    char ch = text[at];
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      // A hand-edited file may hold any bytes; JSON holds only UTF-8.
      size_t size = Utf8At(text, at);
      if (size == 0) {
        out += "\\ufffd";
        continue;
      }
      out.append(text.substr(at, size));
      // The loop's own step adds the last byte.
      at += size - 1;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// An empty list is an empty string, which DecodeEntries reads back as no entries.
std::string EncodeEntries(const std::vector<std::string>& entries) {
  std::string out;
  for (const std::string& e : entries) PutField(out, e);
  return out;
}

bool DecodeEntries(std::string_view bytes, std::vector<std::string>* entries) {
  entries->clear();
  std::string entry;
  for (size_t at = 0; at < bytes.size();) {
    // Entries read before a broken field stay in the vector, so its contents count only on true.
    if (!TakeField(bytes, &at, &entry)) return false;
    entries->push_back(entry);
  }
  return true;
}
