#include <suite/LoginContext.h>

#include <ado/Ado.h>

namespace suite {

std::string SystemDatabaseOf(const std::string& zrDbName) { return zrDbName + ";initial catalog=zrsystem"; }

bool HostLogin::GetAccInfo(long code, std::string& text) {
    if (code != kAccountDatabaseName) return false;
    ado::ConnectionString cs(ZrDbName());
    text = cs.any({"initial catalog", "database"}).value_or(std::string());
    return true;
}

void HostLogin::VerifyAuthority(const std::string& authId, long /*kind*/, long /*flags*/, long& result) {
    result = 0;
    // A source or component that names no right grants none: refusing is the
    // safe reading of a missing id.
    if (authId.empty()) return;
    ado::Connection conn;
    conn.open(SystemDatabaseOf(ZrDbName()));
    ado::Recordset rs = conn.execute(
        "select count(*) from nq_user_auth where cAcc_Id = ? and cUser_Id = ? and cAuth_Id = ?",
        {cAcc_Id(), cUserId(), authId});
    result = !rs.eof() && rs.field(0L).value().toLong() > 0 ? 1 : 0;
    rs.close();
    conn.close();
}

}  // namespace suite
