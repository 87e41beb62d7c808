;;; eglot_code_action.el --- Emacs with eglot, in batch mode: one code action -*- lexical-binding: t -*-
;; Opens a module, asks the server for the code actions of a kind at a line, applies the one
;; the server offers as eglot does when there is one of that kind, and saves the file. Read
;; from the environment: STUBSMITH_CLI, MODULE, LINE (from 1), KIND, INIT_OPTIONS (JSON).
(require 'eglot)
(require 'json)

(define-derived-mode stubsmith-vb-mode prog-mode "VB"
  "Classic Visual Basic modules, for the test.")

(defun stubsmith-test-fail (format-string &rest args)
  (princ (concat "emacs: " (apply #'format format-string args) "\n") #'external-debugging-output)
  (kill-emacs 3))

(let* ((module (getenv "MODULE"))
       (options (json-parse-string (getenv "INIT_OPTIONS") :object-type 'plist))
       ;; Windows-1252 files with CR LF, as the README tells users to set it.
       (coding-system-for-read 'windows-1252-dos)
       (buffer (find-file-noselect module)))
  (with-current-buffer buffer
    (stubsmith-vb-mode)
    (setq buffer-file-coding-system 'windows-1252-dos)
    (let* ((project (cons 'transient (file-name-directory (directory-file-name
                                                           (file-name-directory module)))))
           (eglot-sync-connect 10)
           (eglot-connect-timeout 20)
           (server (eglot '(stubsmith-vb-mode) project 'eglot-lsp-server
                          (list (getenv "STUBSMITH_CLI") "lsp" :initializationOptions options)
                          "vb")))
      (unless (jsonrpc-running-p server) (stubsmith-test-fail "the server did not start"))
      (goto-char (point-min))
      (forward-line (1- (string-to-number (getenv "LINE"))))
      (condition-case failure
          (eglot-code-actions (point) (point) (getenv "KIND") t)
        (error (stubsmith-test-fail "%s" (error-message-string failure))))
      (unless (buffer-modified-p) (stubsmith-test-fail "the action changed nothing"))
      (save-buffer)
      (eglot-shutdown server))))
(kill-emacs 0)
