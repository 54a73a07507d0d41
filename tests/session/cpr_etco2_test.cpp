/*
 * Feeds Session::start six cpr_etco2 values, one per case, and checks which one is kept and which
 * are reported as faults.
 */
#include "session/session.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tarn {
namespace {

TEST(CprEtco2Test, ReadAtStartAndAWrongValueIsReportedAndLeftUnset) {
    struct Case {
        const char* document;
        std::optional<double> read;
        bool reported;
    };
    for (const Case& c :
         {Case{R"({"cpr_etco2": 20})", 20, false}, Case{R"({})", {}, false},
          Case{R"({"cpr_etco2": null})", {}, false}, Case{R"({"cpr_etco2": "15"})", {}, true},
          Case{R"({"cpr_etco2": 0})", {}, true}, Case{R"({"cpr_etco2": 140})", {}, true}}) {
        SCOPED_TRACE(c.document);
        Session session;
        // Five of the six cases expect an empty field, and a field that was empty beforehand could
        // not show that start clears it.
        session.cpr_etco2 = 99; // from the Start before
        session.start(Json::parse(c.document), "cpr", 0);
        EXPECT_EQ(session.cpr_etco2, c.read);
        EXPECT_EQ(
            session.reported_faults.contains("cpr_etco2 is not a number above 0 and up to 100"),
            c.reported);
    }
}

} // namespace
} // namespace tarn
