// Indexes and relationships through the DAO classes: primary keys,
// composite and descending indexes, the indexes Access makes for an
// enforced relationship, and MSysRelationships; checked against what
// mdbtools reads from the same files.
#include "DaoTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tfjet::Value;

namespace {

// Customers and their orders: a primary key on each, a composite unique
// index with a descending column, a plain index; an enforced relationship
// with cascades and one without integrity.
tfjet::Database Shop(int nVersion) {
    tfjet::Table customers;
    customers.name = "Customers";
    customers.columns = {{"ID", tfjet::kLong}, {"Name", tfjet::kText, 40}, {"City", tfjet::kText}};
    customers.indexes = {{"PrimaryKey", {"ID"}, true, false},
                         {"NameCity", {"Name", "-City"}, false, true},
                         {"City", {"City"}, false, false}};
    customers.rows = {{Value::Int(1), Value::Text("Ann"), Value::Text("Oslo")}};
    tfjet::Table orders;
    orders.name = "Orders";
    orders.columns = {
        {"OrderID", tfjet::kLong}, {"CustomerID", tfjet::kLong}, {"Agent", tfjet::kLong}};
    orders.indexes = {{"PrimaryKey", {"OrderID"}, true, false}};
    orders.rows = {{Value::Int(10), Value::Int(1), Value::Int(1)}};
    tfjet::Database db;
    db.version = nVersion;
    db.tables = {customers, orders};
    db.relationships = {{"CustomersOrders", "Customers", "Orders", {{"ID", "CustomerID"}}, 0x1100},
                        {"AgentOf", "Customers", "Orders", {{"ID", "Agent"}}, 0x2}};
    return db;
}

// "Name(field,-field) primary unique foreign" for each index of a table.
std::vector<std::string> Indexes(CDaoDatabase& db, const char* pszTable) {
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, CString("SELECT * FROM [") + pszTable + "]");
    std::vector<std::string> result;
    for (int i = 0; i < rs.GetIndexCount(); ++i) {
        CDaoIndexInfo info;
        rs.GetIndexInfo(i, info);
        std::string s = std::string(info.m_strName) + "(";
        for (int k = 0; k < info.m_nFields; ++k)
            s += std::string(k ? "," : "") + (info.m_fieldInfos[k].m_bDescending ? "-" : "") +
                 std::string(info.m_fieldInfos[k].m_strName);
        s += ")";
        if (info.m_bPrimary)
            s += " primary";
        if (info.m_bUnique)
            s += " unique";
        if (info.m_bForeign)
            s += " foreign";
        result.push_back(s);
    }
    return result;
}

class DaoIndexes : public ::testing::TestWithParam<int> {
protected:
    std::string Write(const tfjet::Database& file) {
        const std::string strPath = m_dir.File("shop.mdb");
        if (file.version == 0)
            tfjet::WriteJet3(file, strPath);
        else
            tfjet::WriteJet4(file, strPath);
        return strPath;
    }
    TestTempDir m_dir;
};

TEST_P(DaoIndexes, IndexesAndRelationships) {
    const std::string strPath = Write(Shop(GetParam()));
    CDaoDatabase db;
    db.Open(strPath.c_str(), TRUE, FALSE, ";PWD=");
    // The enforced relationship adds a foreign key index to both tables;
    // the primary table's shares the physical index of its primary key.
    EXPECT_EQ(
        Indexes(db, "Customers"),
        (std::vector<std::string>{"PrimaryKey(ID) primary unique", "NameCity(Name,-City) unique",
                                  "City(City)", "CustomersOrders(ID) unique foreign"}));
    EXPECT_EQ(Indexes(db, "Orders"),
              (std::vector<std::string>{"PrimaryKey(OrderID) primary unique",
                                        "CustomersOrders(CustomerID) foreign"}));

    ASSERT_EQ(db.GetRelationCount(), 2);
    CDaoRelationInfo info;
    db.GetRelationInfo(0, info);
    EXPECT_STREQ(info.m_strName, "CustomersOrders");
    EXPECT_STREQ(info.m_strTable, "Customers");
    EXPECT_STREQ(info.m_strForeignTable, "Orders");
    EXPECT_EQ(info.m_lAttributes, dbRelationUpdateCascade | dbRelationDeleteCascade);
    ASSERT_EQ(info.m_nFields, 1);
    EXPECT_STREQ(info.m_fieldInfos[0].m_strName, "ID");
    EXPECT_STREQ(info.m_fieldInfos[0].m_strForeignName, "CustomerID");
    db.GetRelationInfo(1, info);
    EXPECT_STREQ(info.m_strName, "AgentOf");
    EXPECT_EQ(info.m_lAttributes, dbRelationDontEnforce);
    EXPECT_STREQ(info.m_fieldInfos[0].m_strForeignName, "Agent");
}

INSTANTIATE_TEST_SUITE_P(Versions, DaoIndexes, ::testing::Values(0, 1, 3));

// mdbtools reads the same indexes and foreign keys from the same files
// (its PostgreSQL schema, which lowers the names): primary keys, the
// unique index with its descending column, the plain index, the enforced
// relationship with its cascades and not the other.
TEST(DaoIndexesMdbTools, AgreesWithMdbSchema) {
    TestTempDir dir;
    for (int nVersion : {0, 1, 3}) {
        const std::string strPath = dir.File("shop" + std::to_string(nVersion) + ".mdb");
        if (nVersion == 0)
            tfjet::WriteJet3(Shop(nVersion), strPath);
        else
            tfjet::WriteJet4(Shop(nVersion), strPath);
        const std::string strSchema =
            RunCommand("mdb-schema --indexes --relations '" + strPath + "' postgres 2>/dev/null");
        for (const char* pszPart :
             {"ALTER TABLE \"customers\" ADD CONSTRAINT \"customers_pkey\" PRIMARY KEY (\"id\");",
              "CREATE UNIQUE INDEX \"customers_namecity_idx\" ON \"customers\" (\"name\", \"city\" "
              "DESC);",
              "CREATE INDEX \"customers_city_idx\" ON \"customers\" (\"city\");",
              "ALTER TABLE \"orders\" ADD CONSTRAINT \"orders_pkey\" PRIMARY KEY (\"orderid\");",
              "ALTER TABLE \"Orders\" ADD CONSTRAINT \"orders_customerid_fk\" FOREIGN KEY "
              "(\"customerid\") REFERENCES \"Customers\"(\"id\") ON UPDATE CASCADE ON DELETE "
              "CASCADE"})
            EXPECT_NE(strSchema.find(pszPart), std::string::npos)
                << nVersion << ": " << pszPart << "\n"
                << strSchema;
        EXPECT_NE(strSchema.find("-- Relationship from \"Orders\" (\"agent\") to "
                                 "\"Customers\"(\"id\") does not enforce integrity."),
                  std::string::npos)
            << strSchema;
    }
}

// A table whose index definitions do not fit its definition keeps its rows
// and has no indexes.
TEST(DaoIndexesDamage, UnreadableIndexesLeaveRows) {
    TestTempDir dir;
    const std::string strPath = dir.File("shop.mdb");
    std::vector<unsigned char> bytes = tfjet::BuildJet4(Shop(1));
    // The number of logical indexes of Orders (its definition is the
    // fourth page: header, maps, catalogue, Customers, Orders), far more
    // than its definition holds.
    bytes[4 * 4096 + 47] = 0xE8;
    bytes[4 * 4096 + 48] = 0x03;
    tfjet::WriteBytes(bytes, strPath);
    CDaoDatabase db;
    db.Open(strPath.c_str(), TRUE, FALSE, ";PWD=");
    EXPECT_TRUE(Indexes(db, "Orders").empty());
    EXPECT_EQ(ReadAllRows(db, "Orders").size(), 1u);
}

} // namespace
