/*
 * Generates a throwaway P-256 certificate authority and a server certificate signed by it, then
 * writes both certificates and the server key as PEM. MakeTestPki does this anew on each call,
 * while SharedTestPki keeps one result per name in a static map. OpenSSL objects are held by
 * owning pointers, and the checked failures surface as exceptions through Check.
 */
#include "tests/support/TestPki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include "tests/support/TempFolder.h"

namespace testsupport {

namespace {

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
  void operator()(X509* cert) const { X509_free(cert); }
};
// unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
struct FileDeleter {
  void operator()(FILE* file) const { std::fclose(file); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertPtr = std::unique_ptr<X509, CertDeleter>;
using FilePtr = std::unique_ptr<FILE, FileDeleter>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

// The context lets OpenSSL derive key identifiers from cert and issuer. X509_add_ext stores a
// copy, so the extension is freed here.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(extension != nullptr, "extension");
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

// A null issuer yields a self-signed CA; otherwise issuerKey must be the private key matching
// issuer.
CertPtr MakeCert(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey, long serial) {
  CertPtr cert(X509_new());
  Check(cert != nullptr, "new");
  // Versions count from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Valid from an hour ago, tolerating small clock differences, until 24 hours from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                             -1, 0);
  // When self-signed, the issuer name is copied from this certificate's own subject, so the
  // subject must be filled in first.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  // Hashes the public key, which must already be set. The CA needs this identifier because the
  // server's authority key identifier is taken from it.
  AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (issuer) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // Signing comes last because the signature covers every field and extension above.
  Check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign");
  return cert;
}

void WriteCert(const std::filesystem::path& path, X509* cert) {
  FilePtr file(std::fopen(path.c_str(), "w"));
  Check(file && PEM_write_X509(file.get(), cert) == 1, "write certificate");
}

void WriteKey(const std::filesystem::path& path, EVP_PKEY* key) {
  FilePtr file(std::fopen(path.c_str(), "w"));
  Check(file && PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "write key");
}

}  // namespace

TestPki MakeTestPki(const std::filesystem::path& folder, const std::string& name) {
  std::filesystem::create_directories(folder);
  // The CA key is never written out, so nothing more can be signed by this CA after return.
  KeyPtr caKey(EVP_EC_gen("P-256"));
  KeyPtr serverKey(EVP_EC_gen("P-256"));
  Check(caKey && serverKey, "key generation");
  auto ca = MakeCert(caKey.get(), name + " Test CA", nullptr, nullptr, 1);
  auto server = MakeCert(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), 2);
  TestPki pki{folder / (name + "-ca.pem"), folder / (name + "-server.pem"), folder / (name + "-server-key.pem")};
  WriteCert(pki.caFile, ca.get());
  WriteCert(pki.certFile, server.get());
  WriteKey(pki.keyFile, serverKey.get());
  return pki;
}

// Entries live behind unique_ptr in a static map, so returned references stay valid as names are
// added, until static destruction removes the folders.
const TestPki& SharedTestPki(const std::string& name) {
  struct Made {
    TempFolder folder;
    TestPki pki;
  };
  static std::map<std::string, std::unique_ptr<Made>> made;
  auto& slot = made[name];
  if (!slot) {
    slot = std::make_unique<Made>();
    slot->pki = MakeTestPki(slot->folder.Path(), name);
  }
  return slot->pki;
}

}  // namespace testsupport
