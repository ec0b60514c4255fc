/*
 * Reads an order's date fields in two ways. The strict one takes only digits that make a real day
 * and otherwise gives nothing; the loose one turns any text into numbers, so that every order can
 * be sorted. IsoDateText counts on the ranges the strict reading ensures, a year of at most four
 * digits and a month and day of at most two.
 */
#include "batch/order_date.h"

#include <string_view>

#include "batch/order_text.h"
#include "screen/number_text.h"

namespace lw::batch {
namespace {

// The number that a text of `least` to `most` digits stands for; nothing
// for any other text.
std::optional<int> Digits(std::string_view text, std::size_t least, std::size_t most) {
  // The length is tested first: with the four digits callers allow at most, the number cannot
  // overflow.
  if (text.size() < least || text.size() > most) {
    return std::nullopt;
  }
  int number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    number = number * 10 + (c - '0');
  }
  return number;
}

// The month must be 1 to 12, since it indexes the table. February has 29 days in 2000 and 2024,
// but 28 in 1900.
int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<CalendarDate> CalendarDateOf(const app::PurchaseOrder& order) {
  const std::optional<int> day = Digits(Trimmed(order.orderDay), 1, 2);
  const std::optional<int> month = Digits(Trimmed(order.orderMonth), 1, 2);
  const std::optional<int> year = Digits(Trimmed(order.orderYear), 4, 4);
  // The order of the tests matters: each part is known to be there before it is read, and the
  // month is in range before DaysInMonth uses it.
  if (!day || !month || !year || *year < 1 || *month < 1 || *month > 12 || *day < 1 ||
      *day > DaysInMonth(*year, *month)) {
    return std::nullopt;
  }
  return CalendarDate{*year, *month, *day};
}

DateKey DateKeyOf(const app::PurchaseOrder& order) {
  return {screen::TextToNumber(order.orderYear), screen::TextToNumber(order.orderMonth),
          screen::TextToNumber(order.orderDay)};
}

std::string IsoDateText(const CalendarDate& date) {
  std::string text = "0000-00-00";
  // Writes digits backwards from `last` over the zeros, so month 7 changes only place 6 and reads
  // "07". A number too long for its places would run over the hyphen.
  auto put = [&](std::size_t last, int number) {
    for (std::size_t at = last + 1; number > 0; number /= 10) {
      text[--at] = static_cast<char>('0' + number % 10);
    }
  };
  put(3, date.year);
  put(6, date.month);
  put(9, date.day);
  return text;
}

}  // namespace lw::batch
