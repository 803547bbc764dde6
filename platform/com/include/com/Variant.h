#pragma once
// A value of the component platform: empty, null, Boolean, 32- and 64-bit
// integer, double, UTF-8 text, date, object or array of values.
//
// Conversions follow the platform's rules: empty reads as "" and 0, null
// cannot be converted (error 94) so that a caller that wants a null's text to
// be "" says so (`textOrEmpty`), text converts to a number only when it is one
// (error 13).

#include <com/Date.h>
#include <com/Error.h>
#include <nq_com_export.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com {

// Base of every object reachable through the object layer.
class NQ_COM_EXPORT Object {
public:
    virtual ~Object();
};
using ObjectPtr = std::shared_ptr<Object>;



class NQ_COM_EXPORT Variant {
public:
    enum class Type { Empty, Null, Bool, Int32, Int64, Double, Text, Date, Object, Array };

    Variant();
    static Variant null();
    Variant(bool v);
    Variant(int v);
    Variant(long v);
    Variant(long long v);
    Variant(double v);
    Variant(const char* v);
    Variant(std::string v);
    Variant(const com::Date& v);
    Variant(ObjectPtr v);
    Variant(std::vector<Variant> v);

    Type type() const { return type_; }
    bool isEmpty() const { return type_ == Type::Empty; }
    bool isNull() const { return type_ == Type::Null; }
    // Text is a number as the platform reads one: decimal with an optional
    // exponent, or "&H1F" (hex) and "&O17" (octal), which up to 32 bits are
    // a signed Long ("&HFFFFFFFF" is -1) and beyond it the unsigned value, up
    // to 64 bits. C's "0x10" is no number. Blanks around it are ignored.
    bool isNumeric() const;

    std::string toText() const;         // error 94 for null, 13 for object/array
    std::string textOrEmpty() const;    // a null's text is ""
    long toLong() const;                // 32-bit range, rounds doubles half to even
    long long toInt64() const;
    double toDouble() const;
    bool toBool() const;
    com::Date toDate() const;
    ObjectPtr toObject() const;         // error 424 unless an object
    const std::vector<Variant>& array() const;  // error 13 unless an array
    std::vector<Variant>& array();

    friend NQ_COM_EXPORT bool operator==(const Variant& a, const Variant& b);

private:
    // A recordset holds a Variant per field and row: the members that no
    // two types use share their room. The type says which one holds.
    Type type_ = Type::Empty;
    bool b_ = false;
    union {
        long long i_ = 0;
        double d_;
    };
    std::string s_;
    com::Date date_;
    std::shared_ptr<void> ptr_;   // the object or the array

    std::vector<Variant>* arr() const { return static_cast<std::vector<Variant>*>(ptr_.get()); }
};

}  // namespace com
