"""A stand-in for the vendor's online service, on 127.0.0.1 at a free port (printed on the first line).

Usage: servizio_prova.py ANSWERS.json LOG.jsonl [CERTIFICATE KEY]
With a certificate and its key it speaks https.
ANSWERS.json maps a path to its answer and is read again at every request:
  {"/swupdate/lastvers.php": {"stato": 200, "corpo": "1.0.2", "ripeti": 1,
                              "file": "/path/of/a/body", "intestazioni": [["Set-Cookie", "a=b"]],
                              "senza_lunghezza": false}}
"senza_lunghezza" sends the body without its length, ending it by closing the connection;
"attesa" waits that many seconds before answering.
A path not listed gets 404. Every request is appended to LOG.jsonl as one JSON line.
"""
import http.server
import json
import ssl
import sys
import time

risposte_file, registro_file = sys.argv[1], sys.argv[2]


class Servizio(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        percorso, _, query = self.path.partition("?")
        with open(registro_file, "a", encoding="utf-8") as registro:
            registro.write(json.dumps({
                "percorso": percorso, "query": query,
                "accept": self.headers.get("Accept"), "agente": self.headers.get("User-Agent"),
                "cookie": self.headers.get("Cookie")}) + "\n")
        with open(risposte_file, encoding="utf-8") as f:
            risposta = json.load(f).get(percorso)
        if risposta is None:
            risposta = {"stato": 404, "corpo": "non trovato"}
        if "file" in risposta:
            with open(risposta["file"], "rb") as f:
                corpo = f.read()
        else:
            corpo = risposta.get("corpo", "").encode("utf-8")
        corpo *= risposta.get("ripeti", 1)
        time.sleep(risposta.get("attesa", 0))
        self.send_response(risposta.get("stato", 200))
        for nome, valore in risposta.get("intestazioni", []):
            self.send_header(nome, valore)
        if risposta.get("senza_lunghezza"):
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(corpo)))
        self.end_headers()
        try:
            self.wfile.write(corpo)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Servizio)
server.daemon_threads = True
if len(sys.argv) > 4:
    contesto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contesto.load_cert_chain(sys.argv[3], sys.argv[4])
    server.socket = contesto.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
