-- Neovim's own LSP client, headless: opens a module, asks the server for the code actions at
-- a line, chooses one by its title as a user would in the menu, lets the client apply it
-- (resolving it first when the server defers the edit), and writes the file. Read from the
-- environment: STUBSMITH_CLI, MODULE, LINE (from 1), TITLE, INIT_OPTIONS (JSON).
local env = vim.env
local function fail(message)
  io.stderr:write('nvim: ' .. message .. '\n')
  vim.cmd('cquit 3')
end

-- Windows-1252 files with CR LF, as the README tells users to set it.
vim.o.fileencodings = 'ucs-bom,utf-8,cp1252'
vim.o.fileformats = 'dos,unix'
vim.cmd('edit ' .. vim.fn.fnameescape(env.MODULE))
local bufnr = vim.api.nvim_get_current_buf()

local client_id = vim.lsp.start_client({
  name = 'stubsmith',
  cmd = { env.STUBSMITH_CLI, 'lsp' },
  root_dir = vim.fn.fnamemodify(env.MODULE, ':p:h:h'),
  init_options = vim.fn.json_decode(env.INIT_OPTIONS),
})
if not client_id then fail('the server did not start') end
vim.lsp.buf_attach_client(bufnr, client_id)
local ready = vim.wait(10000, function()
  local client = vim.lsp.get_client_by_id(client_id)
  return client ~= nil and client.initialized and client.resolved_capabilities ~= nil
end, 20)
if not ready then fail('the server was not initialized') end

-- The user's choice in the menu of actions.
local offered = {}
vim.ui.select = function(items, _, on_choice)
  for _, item in ipairs(items) do
    table.insert(offered, item[2].title)
    if item[2].title == env.TITLE then return on_choice(item) end
  end
  fail('no action "' .. env.TITLE .. '" among: ' .. table.concat(offered, ', '))
end

vim.api.nvim_win_set_cursor(0, { tonumber(env.LINE), 0 })
vim.lsp.buf.code_action()
if not vim.wait(10000, function() return vim.bo[bufnr].modified end, 20) then
  fail('the action changed nothing (offered: ' .. table.concat(offered, ', ') .. ')')
end
vim.cmd('write')
vim.lsp.stop_client(client_id)
vim.wait(2000, function() return vim.lsp.get_client_by_id(client_id) == nil end, 20)
vim.cmd('qall!')
