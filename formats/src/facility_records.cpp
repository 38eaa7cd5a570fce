/*
 * Reads and writes the position fields of fixed-column facility database records and sizes up
 * database files by their records. positionOf reads six degree, minute and second fields through
 * wholeAt and converts them with DMS2Deg; writeDatabasePosition writes the same fields back, with
 * a cell key built from the whole degrees. Record length comes either from the database kind or,
 * when that gives 0, from the first carriage return in the file. readDatabaseEnd then counts whole
 * records and the bytes of a trailing part record, ignoring a tail of bare line ends.
 */
#include "crv/formats/facility_records.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"
#include "crv/platform/text_file.h"

namespace crv::formats {

namespace {

// A whole number of a position field; a blank field is 0. Position fields
// are a few digits wide: anything beyond eight is no position.
std::optional<std::int32_t> wholeAt(std::string_view record, Columns c, bool* negative = nullptr) {
    const std::string_view field = trimmedAt(record, c);
    // The sign is taken from the text, because parsing "-0" yields 0 and would lose it.
    if (negative) *negative = !field.empty() && field.front() == '-';
    if (field.empty()) return 0;
    const auto value = crv::platform::parseInteger(field);
    // The bound also keeps the value within std::int32_t for the cast below.
    if (!value || *value < -99999999 || *value > 99999999) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

}  // namespace

std::optional<DmsPosition> positionOf(std::string_view record, Columns* bad) {
    namespace c = database_record;
    DmsPosition p;
    // Each entry pairs a field's columns with where its value goes; only the degree fields carry a
    // negative flag.
    struct Field {
        Columns columns;
        std::int32_t* value;
        bool* negative;
    } fields[] = {{c::latDegrees, &p.latDeg, &p.latNegative}, {c::latMinutes, &p.latMin, nullptr},
                  {c::latSeconds, &p.latSec, nullptr},        {c::lonDegrees, &p.lonDeg, &p.lonNegative},
                  {c::lonMinutes, &p.lonMin, nullptr},        {c::lonSeconds, &p.lonSec, nullptr}};
    for (const Field& f : fields) {
        const auto value = wholeAt(record, f.columns, f.negative);
        if (!value) {
            // The first field that fails to read is reported, and no partial position is returned.
            if (bad) *bad = f.columns;
            return std::nullopt;
        }
        *f.value = *value;
    }
    p.latitude = DMS2Deg(p.latDeg, p.latMin, p.latSec, p.latNegative);
    p.longitude = DMS2Deg(p.lonDeg, p.lonMin, p.lonSec, p.lonNegative);
    return p;
}

std::string cellKey(int latitudeCell, int longitudeCell) {
    ColumnLine key(static_cast<std::size_t>(database_record::cellKey.width()));
    auto part = [&](Columns c, int value, int digits) {
        std::string text = std::to_string(value < 0 ? -value : value);
        if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
        // Each part is a sign character, blank or '-', followed by the zero-padded magnitude:
        // cellKey(-5, 12) puts "-05" in columns 1 to 3 and " 012" in columns 4 to 7.
        key.text(c, (value < 0 ? "-" : " ") + text);
    };
    part({1, 3}, latitudeCell, 2);
    part({4, 7}, longitudeCell, 3);
    return key.str();
}

std::string writeDatabasePosition(const DmsPosition& p) {
    namespace c = database_record;
    // The line is as long as the end of the last field written, the longitude seconds.
    ColumnLine line(static_cast<std::size_t>(c::lonSeconds.last));
    line.text(c::cellKey, cellKey(p.latDeg, p.lonDeg));
    line.degrees(c::latDegrees, p.latDeg, p.latNegative);
    line.twoDigits(c::latMinutes, p.latMin);
    line.twoDigits(c::latSeconds, p.latSec);
    line.degrees(c::lonDegrees, p.lonDeg, p.lonNegative);
    line.twoDigits(c::lonMinutes, p.lonMin);
    line.twoDigits(c::lonSeconds, p.lonSec);
    return line.str();
}

std::optional<double> databaseReal(std::string_view record, Columns c, int impliedDecimals) {
    const std::string_view field = trimmedAt(record, c);
    // A blank field reads as 0.
    if (field.empty()) return 0.0;
    const auto value = crv::platform::parseReal(field);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    // A field without a decimal point is scaled down: "1234" with 2 implied decimals gives 12.34,
    // while "12.5" stays 12.5.
    return withImpliedDecimals(*value, field, impliedDecimals);
}

int databaseRecordLength(int database) {
    switch (database) {
        // 0 tells readDatabaseEnd to find the record length from the file's first line.
        case 1: return 0;
        case 2: return navaid_database_record::kLength + kRecordEndLength;
        default: return com_database_record::kLength + kRecordEndLength;
    }
}

int fmRecordLength(std::string_view head) {
    const auto cr = head.substr(0, kFmProbeLength).find('\r');
    // With no carriage return in the probed head the length is 0, which readDatabaseEnd rejects.
    return cr == std::string_view::npos ? 0 : static_cast<int>(cr) + kRecordEndLength;
}

DatabaseEnd databaseEnd(long long size, int recordLength, bool endsInMark) {
    DatabaseEnd end;
    // A length no longer than the line end itself, or an empty file, gives the default
    // DatabaseEnd.
    if (recordLength <= kRecordEndLength || size <= 0) return end;
    // A final end-of-file mark byte is not part of any record.
    const long long bytes = endsInMark ? size - 1 : size;
    end.wholeRecords = static_cast<long>(bytes / recordLength);
    // With record length L and line end length E, L*3 + (L - E) bytes give 4 whole records, while
    // L*3 + 10 bytes with 10 < L - E give 3 records and partBytes 10.
    const long long rest = bytes % recordLength;
    // A last record without its line end, or without its line feed alone.
    if (rest >= recordLength - kRecordEndLength)
        ++end.wholeRecords;
    else
        end.partBytes = static_cast<long>(rest);
    return end;
}

std::optional<DatabaseEnd> readDatabaseEnd(const std::string& path, int recordLength) {
    auto file = crv::platform::openRegularFile(path);
    if (!file) return std::nullopt;
    struct stat st {};
    if (::fstat(::fileno(file->get()), &st) != 0) return std::nullopt;
    const long long size = st.st_size;
    // A probed length must match one of the two FM record layouts, or the file is rejected.
    if (recordLength == 0) {
        char head[kFmProbeLength];
        // A file shorter than the probe gives fewer bytes; got bounds what is searched.
        const std::size_t got = std::fread(head, 1, sizeof head, file->get());
        recordLength = fmRecordLength(std::string_view(head, got));
        if (recordLength != fm_database_record::kShortLength + kRecordEndLength &&
            recordLength != fm_database_record::kLongLength + kRecordEndLength)
            return std::nullopt;
    }
    char last = 0;
    // The last byte is read to see whether the file ends in the end-of-file mark; an empty file
    // skips this.
    if (size > 0 && (::fseeko(file->get(), static_cast<off_t>(size - 1), SEEK_SET) != 0 ||
                     std::fread(&last, 1, 1, file->get()) != 1))
        return std::nullopt;
    DatabaseEnd end = databaseEnd(size, recordLength, last == kEndOfFileMark);
    if (end.partBytes > 0) {
        // Line ends alone after the last record (an empty line an editor
        // added, a second end-of-file mark) hold no facility: nothing is lost.
        std::string rest(static_cast<std::size_t>(end.partBytes), '\0');
        // The part record starts right after the whole records.
        const long long from = static_cast<long long>(end.wholeRecords) * recordLength;
        if (::fseeko(file->get(), static_cast<off_t>(from), SEEK_SET) != 0 ||
            std::fread(rest.data(), 1, rest.size(), file->get()) != rest.size())
            return std::nullopt;
        // A tail of nothing but carriage returns, line feeds and 0x1A bytes counts as no part
        // record.
        if (rest.find_first_not_of(std::string_view("\r\n\x1a", 3)) == std::string::npos) end.partBytes = 0;
    }
    return end;
}

}  // namespace crv::formats
