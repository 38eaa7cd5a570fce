// Opening and saving one case with the editor's checks.
#include "crv/editors/case_document.h"

namespace crv::editors {

using crv::platform::Expected;
using crv::platform::makeError;

// Returns empty when errorFree. Otherwise it builds the header, then the three finding texts, then
// each data error on its own line starting with "\r". Each finding text that is set already begins
// with "\r".
std::string SaveFindings::message(const std::string& caseFile) const {
    if (errorFree) return {};
    std::string text = " Errors in " + caseFile + ": \r" + invalidDataText + patternText + proponentText;
    for (const auto& e : dataErrors) text += "\r " + e + " ";
    return text;
}

// Pages and table are built from the same dictionary. Only a pointer to it is kept, so the
// dictionary must outlive the document.
CaseDocument::CaseDocument(const FieldDictionary& dictionary)
    : pages(dictionary), table(dictionary), dictionary_(&dictionary) {}

// Pages and table each carry their own flag, and these two setters keep the pair in step.
void CaseDocument::setModified(bool on) {
    pages.modified = on;
    table.modified = on;
}

void CaseDocument::setCheckDue(bool on) {
    pages.checkDue = on;
    table.checkDue = on;
}

// If loading fails, the function returns before the document is touched. It returns the codes
// replaced while reading the file together with those replaced while loading the rows, since
// loadRows appends to the same vector through the pointer.
Expected<std::vector<std::string>> CaseDocument::open(const std::string& path, const LLDistFunction& lldist) {
    auto data = LoadDataFile(path, *dictionary_);
    if (!data) return makeError(data.error());
    std::vector<std::string> replaced = data->replacedCodes;

    // Built aside and taken over whole, so a failure cannot leave half a case.
    RfTable newTable = table;  // keeps the pattern options of the user folder
    newTable.loadRows(data->rows, &replaced);
    // A file with no rows still gets one default row, so the table is never empty after opening.
    if (newTable.rowCount() == 0) newTable.InsertDefaultRow(1);
    CasePages newPages = pages;
    // Pages load without a bearing because the bearing needs the navaid position the pages now
    // hold. UpdateGridFields then runs again with it. Without lldist the bearing stays empty, so a
    // grid angle computed from it is cleared.
    newPages.load(*data, std::nullopt);
    std::optional<float> bearing;
    if (lldist)
        bearing = newTable.ProponentBearing(static_cast<float>(newPages.navaidLatitude()),
                                            static_cast<float>(newPages.navaidLongitude()), lldist);
    newPages.UpdateGridFields(bearing);

    table = std::move(newTable);
    pages = std::move(newPages);
    // A just-opened case is unchanged, yet it still needs an intermod check before saving.
    setModified(false);
    setCheckDue(true);
    return replaced;
}

CheckOutcome CaseDocument::CheckIntermods() {
    const CheckOutcome out = table.CheckIntermods(pages.navaidFrequencyText(), pages.intermodOption());
    // The flag is cleared whatever the outcome, on both pages and table.
    setCheckDue(false);
    return out;
}

SaveFindings CaseDocument::saveChecks() {
    // Checked in the order the file will hold the rows.
    table.SortRFSources();
    SaveFindings f;
    // Only a due check sets errorFree, from its result. Every later finding can only clear it.
    if (checkDue()) {
        const CheckOutcome out = CheckIntermods();
        f.checkRan = true;
        f.dummyOffered = out.dummyOffered;
        f.errorFree = out.ok;
    }
    if (table.invalidRows()) {
        f.errorFree = false;
        f.invalidDataText = "\r Invalid RF source data. ";
    }
    const std::string missing = table.missingPattern();
    if (!missing.empty()) {
        f.errorFree = false;
        f.patternText = "\r Pattern file " + missing + ".pat not found. ";
    }
    const int proponents = table.proponentCount();
    if (proponents == 0) {
        f.errorFree = false;
        f.proponentText = "\r No proponent selected. ";
    } else if (proponents > 1) {
        // With more than one proponent, a Grid Type whose selected option text contains
        // "Proponent" is refused. A missing field or an out-of-range selection gives -1 and no
        // finding.
        const int grid = pages.fieldNumber(4, "Grid Type");
        const int option = grid ? pages.selectedOption(grid) : -1;
        const auto options = grid ? pages.optionTexts(grid) : std::vector<std::string>{};
        if (option >= 0 && option < static_cast<int>(options.size()) &&
            options[static_cast<std::size_t>(option)].find("Proponent") != std::string::npos) {
            f.errorFree = false;
            f.proponentText = "\r Multiple proponents not allowed with vertical grid. ";
        }
    }
    f.dataErrors = caseDataErrors(pages, table);
    if (!f.dataErrors.empty()) f.errorFree = false;
    return f;
}

CaseData CaseDocument::caseData() {
    table.SortRFSources();
    CaseData d;
    pages.store(d);
    d.rows = table.rowPieces();
    return d;
}

// The file is written even when there are findings, and errorFree goes to the writer. A write
// failure returns early, leaving the modified flags as they were.
Expected<SaveFindings> CaseDocument::save(const std::string& path) {
    SaveFindings findings = saveChecks();
    auto written = writeCaseData(path, caseData(), *dictionary_, findings.errorFree);
    if (!written) return makeError(written.error());
    setModified(false);
    return findings;
}

}  // namespace crv::editors
