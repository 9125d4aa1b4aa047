/*
 * Makes a small chain of trust with OpenSSL: a self-signed authority, then a server certificate
 * signed with the authority's key. NewCertificate builds both, and a null issuer selects the
 * authority's form. Keys and certificates are held by owning pointers, and Check turns failures
 * into exceptions, so nothing leaks on the way out.
 */
#include "TestTls.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace woodspin::server::testing {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key generation");
  return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  // The extension values are given in full here, so no OpenSSL configuration database is needed to
  // resolve them.
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "extension");
  // X509_add_ext stores a copy, so the original still has to be freed; -1 appends it at the end.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

Cert NewCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial) {
  Cert cert(X509_new());
  // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Validity starts an hour back, so a slightly slow clock does not reject the certificate, and
  // ends seven days from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  // Without an issuer the certificate names itself as signer, so its subject must be filled in
  // before the issuer name is copied from it.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (issuer) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "CA:FALSE");
    AddExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // Signing comes last because the signature covers all fields and extensions set above. The call
  // returns the signature's length, or 0 on failure.
  Check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
  return cert;
}

template <class Write>
void WritePem(const std::filesystem::path& path, Write write) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  Check(file != nullptr, "opening a PEM file");
  // The result is kept until the file is closed, so a failed write does not leak the handle when
  // Check throws.
  bool ok = write(file) == 1;
  std::fclose(file);
  Check(ok, "writing a PEM file");
}

}  // namespace

TestCertificates MakeTestCertificates(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  Key caKey = NewKey();
  Cert ca = NewCertificate(caKey.get(), "Woodspin test CA", nullptr, nullptr, 1);
  Key serverKey = NewKey();
  // The two serial numbers differ because an authority must not use one twice.
  Cert server = NewCertificate(serverKey.get(), "localhost", ca.get(), caKey.get(), 2);
  TestCertificates out{folder / "ca.pem", folder / "server.pem", folder / "server-key.pem"};
  WritePem(out.caCertificate, [&](std::FILE* f) { return PEM_write_X509(f, ca.get()); });
  WritePem(out.serverCertificate, [&](std::FILE* f) { return PEM_write_X509(f, server.get()); });
  WritePem(out.serverKey, [&](std::FILE* f) {
    // No cipher and no passphrase: the key is written unencrypted, so a server can load it without
    // a prompt.
    return PEM_write_PrivateKey(f, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  return out;
}

}  // namespace woodspin::server::testing
