// The blob library (reads, writes, byte swaps) and the restricted io library.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "SquirrelTestUtil.h"

namespace {

TEST(Blob, WritesReadsAndSeeks) {
  sqtest::VM vm;
  ASSERT_TRUE(vm.Run(
      "b <- blob();"
      "b.writen(0x11223344, 'i'); b.writen(-2, 's'); b.writen(65535, 'w'); b.writen(-1, 'c');"
      "b.writen(200, 'b'); b.writen(1.5, 'f'); b.writen(2.25, 'd'); b.writen(7, 'l');"))
      << sqtest::Output();
  EXPECT_EQ(vm.Eval("b.len()"), "30");
  EXPECT_EQ(vm.Eval("b.tell()"), "30");
  EXPECT_EQ(vm.Eval("b.eos()"), "1");  // 1 at the end, null before
  EXPECT_EQ(vm.Eval("b.seek(0)"), "0");
  EXPECT_EQ(vm.Eval("b.eos()"), "null");
  EXPECT_EQ(vm.Eval("b.readn('i') + \" \" + b.readn('s') + \" \" + b.readn('w') + \" \" + b.readn('c')"),
            "287454020 -2 65535 -1");
  EXPECT_EQ(vm.Eval("b.readn('b') + \" \" + b.readn('f') + \" \" + b.readn('d') + \" \" + b.readn('l')"),
            "200 1.5 2.25 7");
  EXPECT_FALSE(vm.Run("b.readn('i')"));  // past the end
  EXPECT_EQ(vm.LastError(), "io error");
  // seek answers 0, or -1 without moving when the position would leave the blob
  EXPECT_EQ(vm.Eval("b.seek(-4, 'e') + \" \" + b.tell()"), "0 26");
  EXPECT_EQ(vm.Eval("b.seek(2, 'c') + \" \" + b.tell()"), "0 28");
  EXPECT_EQ(vm.Eval("b.seek(100) + \" \" + b.tell()"), "-1 28");
  EXPECT_EQ(vm.Eval("b.seek(-1) + \" \" + b.seek(3, 'c') + \" \" + b.seek(1, 'e') + \" \" + b.tell()"), "-1 -1 -1 28");
  EXPECT_EQ(vm.Eval("b.seek(30)"), "0");
  EXPECT_FALSE(vm.Run("b.readn('q')"));
  EXPECT_EQ(vm.LastError(), "invalid format");
  // bytes by index, little-endian on this host
  EXPECT_EQ(vm.Eval("b[0] + \",\" + b[3]"), "68,17");
  ASSERT_TRUE(vm.Run("b[0] = 0x99;"));
  EXPECT_EQ(vm.Eval("b[0]"), "153");
  // an index outside the blob is a missing index, read or written
  EXPECT_FALSE(vm.Run("b[30] = 1;"));
  EXPECT_EQ(vm.LastError(), "the index '30' does not exist");
  EXPECT_FALSE(vm.Run("local x = b[-1];"));
  EXPECT_EQ(vm.LastError(), "the index '-1' does not exist");
  EXPECT_FALSE(vm.Run("local x = b[\"name\"];"));
  EXPECT_EQ(vm.LastError(), "the index 'name' does not exist");
  EXPECT_EQ(vm.Eval("b[1.0]"), "51");  // a float index reads as an integer
  EXPECT_EQ(vm.Eval("typeof b"), "blob");
}

TEST(Blob, ByteSwaps) {
  sqtest::VM vm;
  EXPECT_EQ(vm.Eval("swap2(0x1234)"), std::to_string(0x3412));
  EXPECT_EQ(vm.Eval("swap2(0x0080)"), "-32768");  // the swapped half-word is signed
  EXPECT_EQ(vm.Eval("swap4(0x12345678)"), std::to_string(0x78563412));
  EXPECT_EQ(vm.Eval("castf2i(1.0)"), std::to_string(0x3F800000));
  EXPECT_EQ(vm.Eval("casti2f(0x40490FDB)"), "3.14159");
  EXPECT_EQ(vm.Eval("castf2i(swapfloat(1.0))"), std::to_string(0x0000803F));
  ASSERT_TRUE(vm.Run(
      "b <- blob(8); b.writen(0x01020304, 'i'); b.writen(0x0A0B0C0D, 'i'); b.swap4(); b.seek(0);"));
  EXPECT_EQ(vm.Eval("b.readn('i')"), std::to_string(0x04030201));
  EXPECT_EQ(vm.Eval("b.readn('i')"), std::to_string(0x0D0C0B0A));
  ASSERT_TRUE(vm.Run("b.swap2(); b.seek(0);"));  // 01 02 03 04 -> 02 01 04 03
  EXPECT_EQ(vm.Eval("b.readn('w')"), std::to_string(0x0102));
  // big-endian data read with an explicit swap
  ASSERT_TRUE(vm.Run("be <- blob(4); be[0] = 0; be[1] = 0; be[2] = 1; be[3] = 2;"));
  EXPECT_EQ(vm.Eval("swap4(be.readn('i'))"), "258");
}

TEST(Blob, ResizeCloneIterateAndHostAccess) {
  sqtest::VM vm;
  ASSERT_TRUE(vm.Run("b <- blob(3); b[0] = 1; b[1] = 2; b[2] = 3; c <- clone b; c[0] = 9; b.resize(5);"));
  // growing makes room but keeps the length; shrinking cuts the blob
  EXPECT_EQ(vm.Eval("b[0] + \" \" + c[0] + \" \" + b.len() + \" \" + c.len()"), "1 9 3 3");
  EXPECT_FALSE(vm.Run("local x = b[4];"));
  ASSERT_TRUE(vm.Run("b.resize(2);"));
  EXPECT_EQ(vm.Eval("b.len() + \" \" + b[1]"), "2 2");
  EXPECT_FALSE(vm.Run("local x = b[2];"));
  EXPECT_EQ(vm.LastError(), "the index '2' does not exist");
  ASSERT_TRUE(vm.Run("s <- \"\"; foreach (i, v in c) s += i + \"=\" + v + \" \";"));
  EXPECT_EQ(vm.Eval("s"), "0=9 1=2 2=3 ");
  ASSERT_TRUE(vm.Run("r <- b.readblob(2); w <- blob(); w.writeblob(r);"));
  EXPECT_EQ(vm.Eval("r.len() + \" \" + r[1] + \" \" + w.len() + \" \" + b.tell()"), "2 2 2 2");
  EXPECT_FALSE(vm.Run("blob(-1)"));
  EXPECT_EQ(vm.LastError(), "cannot create blob with negative size");
  EXPECT_FALSE(vm.Run("blob(1).resize(-5)"));
  // from the host
  SQUserPointer data = sqstd_createblob(vm.v, 4);
  ASSERT_NE(data, nullptr);
  std::memcpy(data, "\x01\x02\x03\x04", 4);
  EXPECT_EQ(sqstd_getblobsize(vm.v, -1), 4);
  SQUserPointer again = nullptr;
  ASSERT_EQ(sqstd_getblob(vm.v, -1, &again), SQ_OK);
  EXPECT_EQ(again, data);
  sq_pushroottable(vm.v);
  sq_pushstring(vm.v, "hostblob", -1);
  sq_push(vm.v, -3);
  sq_newslot(vm.v, -3, SQFalse);
  sq_settop(vm.v, 0);
  EXPECT_EQ(vm.Eval("hostblob.readn('i')"), std::to_string(0x04030201));
  sq_pushinteger(vm.v, 1);
  EXPECT_EQ(sqstd_getblobsize(vm.v, -1), -1);
  sq_pop(vm.v, 1);
  // a stream method on something else
  EXPECT_FALSE(vm.Run("blob.readn.call({}, 'i')"));
}

std::map<std::string, std::string>& Files() {
  static std::map<std::string, std::string> files;
  return files;
}

SQRESULT MapReadHook(SQUserPointer user, const SQChar* path, SQUserPointer* data, SQInteger* size) {
  EXPECT_EQ(user, &Files());
  auto it = Files().find(path);
  if (it == Files().end()) return SQ_ERROR;
  *size = static_cast<SQInteger>(it->second.size());
  *data = *size ? sq_malloc(static_cast<SQUnsignedInteger>(*size)) : nullptr;
  if (*size) std::memcpy(*data, it->second.data(), it->second.size());
  return SQ_OK;
}

TEST(IoLibrary, WithoutAHookNothingCanBeOpened) {
  sqtest::VM vm;
  EXPECT_FALSE(vm.Run("file(\"/etc/passwd\", \"r\")"));
  EXPECT_EQ(vm.LastError(), "file access is not available");
  EXPECT_FALSE(vm.Run("dofile(\"/etc/passwd\")"));
  EXPECT_EQ(vm.LastError(), "file access is not available");
  EXPECT_FALSE(vm.Run("loadfile(\"x.nut\")"));
  EXPECT_FALSE(vm.Run("file(\"out.txt\", \"w\")"));
  EXPECT_EQ(vm.LastError(), "files can only be opened for reading");
  EXPECT_FALSE(vm.Run("writeclosuretofile(\"out.cnut\", function() {})"));
  EXPECT_EQ(vm.LastError(), "the io library does not write files");
  EXPECT_FALSE(vm.Run("stdout.writen(1, 'i')"));
  EXPECT_EQ(vm.LastError(), "the io library does not write files");
  EXPECT_FALSE(vm.Run("stderr.writeblob(blob(1))"));
  EXPECT_EQ(vm.Eval("stdin.len() + \" \" + stdin.eos()"), "0 1");
}

TEST(IoLibrary, ReadsGoThroughTheHostHook) {
  sqtest::VM vm;
  Files().clear();
  Files()["data.bin"] = std::string("\x05\x00\x00\x00\x07\x00", 6);
  Files()["lib.nut"] = "libvalue <- 40; return libvalue + 2;";
  Files()["bad.nut"] = "return (;";
  Files()["bom.nut"] = "\xEF\xBB\xBFreturn \"bom\";";
  Files()["compiled.cnut"] = std::string("\xFA\xFA\x01\x02", 4);
  sqstd_setreadhook(vm.v, MapReadHook, &Files());
  ASSERT_TRUE(vm.Run("f <- file(\"data.bin\", \"rb\");")) << vm.LastError();
  EXPECT_EQ(vm.Eval("f.len() + \" \" + f.readn('i') + \" \" + f.readn('s') + \" \" + f.eos()"), "6 5 7 1");
  EXPECT_FALSE(vm.Run("f.writen(1, 'i')"));
  EXPECT_EQ(vm.LastError(), "the io library does not write files");
  EXPECT_FALSE(vm.Run("file(\"data.bin\", \"r+\")"));
  EXPECT_EQ(vm.LastError(), "files can only be opened for reading");
  EXPECT_FALSE(vm.Run("file(\"missing.bin\", \"r\")"));
  EXPECT_EQ(vm.LastError(), "cannot open the file");
  EXPECT_EQ(vm.Eval("dofile(\"lib.nut\")"), "42");
  EXPECT_EQ(vm.Eval("libvalue"), "40");
  EXPECT_EQ(vm.Eval("loadfile(\"lib.nut\")()"), "42");
  EXPECT_EQ(vm.Eval("dofile(\"bom.nut\")"), "bom");
  EXPECT_FALSE(vm.Run("loadfile(\"bad.nut\")"));
  EXPECT_EQ(vm.LastError(), "expression expected");
  EXPECT_FALSE(vm.Run("loadfile(\"compiled.cnut\")"));
  EXPECT_EQ(vm.LastError(), "compiled scripts are not supported");
  ASSERT_TRUE(vm.Run("f.close();"));
  EXPECT_EQ(vm.Eval("f.len()"), "0");
  // from the host
  sq_pushroottable(vm.v);
  ASSERT_EQ(sqstd_dofile(vm.v, "lib.nut", SQTrue, SQTrue), SQ_OK);
  SQInteger r = 0;
  sq_getinteger(vm.v, -1, &r);
  EXPECT_EQ(r, 42);
  sq_settop(vm.v, 0);
  EXPECT_EQ(sqstd_loadfile(vm.v, "nope.nut", SQTrue), SQ_ERROR);
  EXPECT_EQ(sq_gettop(vm.v), 0);
  EXPECT_EQ(sqstd_writeclosuretofile(vm.v, "x"), SQ_ERROR);
}

}  // namespace
