#pragma once
// Calendar arithmetic on days since 1970-01-01 (proleptic Gregorian).

namespace orvane3 {
namespace civil {

long long floorDiv(long long a, long long b);
long long toDays(int year, int month, int day);
void fromDays(long long days, int& year, int& month, int& day);
int yearOf(long long days);
int weekday(long long days);   // 0 = Sunday
// The n-th (1-based) given weekday of a month, as days since 1970.
long long nthWeekday(int year, int month, int weekday, int n);
long long lastWeekday(int year, int month, int weekday);

}  // namespace civil
}  // namespace orvane3
