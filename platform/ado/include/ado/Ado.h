#pragma once
// The database layer: connection strings, connections, recordsets, fields
// and the statement helpers.

#include <ado/Connection.h>
#include <ado/ConnectionString.h>
#include <ado/Sql.h>
